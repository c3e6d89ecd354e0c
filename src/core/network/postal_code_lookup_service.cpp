/*
 * Resolves a CEP by asking two services in turn and stopping at the first address found. Each try
 * folds its failures into an Attempt instead of throwing, so lookup can go on to the second
 * service and then choose the message from the two answered flags.
 */
#include "core/network/postal_code_lookup_service.h"

#include "core/errors.h"
#include "core/network/lookup_http.h"

QCoro::Task<PostalCodeAddress> PostalCodeLookupService::lookup(QString cep)
{
    // Not a coroutine itself: it passes on the task of the other overload, whose frame holds its
    // own copies of the arguments.
    return lookup(std::move(cep), LookupEndpoints::fromEnvironment());
}

QCoro::Task<PostalCodeAddress> PostalCodeLookupService::lookup(
    QString cep, LookupEndpoints endpoints, std::chrono::milliseconds timeLimit)
{
    const QString digits = LookupHttp::digits(cep);
    if (digits.size() != 8)
        throw FormatException(QStringLiteral("Informe um CEP com 8 dígitos."));

    auto viaCepTry = _tryViaCep(digits, endpoints.viaCep, timeLimit);
    const Attempt viaCep = co_await std::move(viaCepTry);
    if (viaCep.address)
        co_return *viaCep.address;
    auto brasilApiTry = _tryBrasilApi(digits, endpoints.brasilApi, timeLimit);
    const Attempt brasilApi = co_await std::move(brasilApiTry);
    if (brasilApi.address)
        co_return *brasilApi.address;
    // Only an answer can say that a CEP does not exist; silence from both means the network.
    if (!viaCep.answered && !brasilApi.answered)
        throw FormatException(QStringLiteral("Não foi possível consultar o CEP. Verifique a internet."));
    // Reached when at least one service answered: a time-out at ViaCEP followed by a 404 from
    // BrasilAPI ends here.
    throw FormatException(QStringLiteral("CEP não encontrado. Preencha manualmente."));
}

QCoro::Task<PostalCodeLookupService::Attempt> PostalCodeLookupService::_tryViaCep(
    QString cep, QUrl base, std::chrono::milliseconds timeLimit)
{
    QUrl address = base;
    address.setPath(QStringLiteral("/ws/%1/json/").arg(cep));
    LookupResponse response;
    try {
        auto request = LookupHttp::get(address, timeLimit);
        response = co_await std::move(request);
    } catch (...) {
        // Any failure here only means BrasilAPI is asked next.
        co_return Attempt{};
    }
    // From here on the service has answered, so a bad status or an unreadable body leaves answered
    // true.
    try {
        if (response.status != 200)
            co_return Attempt{std::nullopt, true};
        co_return Attempt{LookupAnswers::viaCep(response.body, address), true};
    } catch (...) {
        co_return Attempt{std::nullopt, true};
    }
}

QCoro::Task<PostalCodeLookupService::Attempt> PostalCodeLookupService::_tryBrasilApi(
    QString cep, QUrl base, std::chrono::milliseconds timeLimit)
{
    QUrl address = base;
    address.setPath(QStringLiteral("/api/cep/v2/%1").arg(cep));
    LookupResponse response;
    try {
        auto request = LookupHttp::get(address, timeLimit);
        response = co_await std::move(request);
    } catch (...) {
        // answered stays false, which marks this service as silent for the choice of message in
        // lookup.
        co_return Attempt{};
    }
    try {
        if (response.status != 200)
            co_return Attempt{std::nullopt, true};
        co_return Attempt{LookupAnswers::brasilApi(response.body, address), true};
    } catch (...) {
        co_return Attempt{std::nullopt, true};
    }
}
