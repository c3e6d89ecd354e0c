#include "core/network/postal_code_lookup_service.h"

#include "core/errors.h"
#include "core/network/lookup_http.h"

#include <QJsonValue>

QCoro::Task<PostalCodeAddress> PostalCodeLookupService::lookup(QString cep)
{
    return lookup(std::move(cep), LookupEndpoints::fromEnvironment());
}

QCoro::Task<PostalCodeAddress> PostalCodeLookupService::lookup(
    QString cep, LookupEndpoints endpoints, std::chrono::milliseconds timeLimit)
{
    const QString digits = LookupHttp::digits(cep);
    if (digits.size() != 8)
        throw FormatException(QStringLiteral("Informe um CEP com 8 dígitos."));

    if (auto address = co_await _tryViaCep(digits, endpoints.viaCep, timeLimit))
        co_return *address;
    if (auto address = co_await _tryBrasilApi(digits, endpoints.brasilApi, timeLimit))
        co_return *address;
    throw FormatException(QStringLiteral("CEP não encontrado. Preencha manualmente."));
}

QCoro::Task<std::optional<PostalCodeAddress>> PostalCodeLookupService::_tryViaCep(
    QString cep, QUrl base, std::chrono::milliseconds timeLimit)
{
    QUrl address = base;
    address.setPath(QStringLiteral("/ws/%1/json/").arg(cep));
    try {
        const QJsonObject answer = co_await _get(address, timeLimit);
        if (_isUnknownCep(answer))
            co_return std::nullopt;
        co_return PostalCodeAddress{
            LookupHttp::text(answer, QLatin1StringView("logradouro")).trimmed(),
            LookupHttp::text(answer, QLatin1StringView("bairro")).trimmed(),
            LookupHttp::text(answer, QLatin1StringView("localidade")).trimmed(),
            LookupHttp::text(answer, QLatin1StringView("uf")).trimmed().toUpper(),
        };
    } catch (...) {
        // Any failure here only means BrasilAPI is asked next.
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<PostalCodeAddress>> PostalCodeLookupService::_tryBrasilApi(
    QString cep, QUrl base, std::chrono::milliseconds timeLimit)
{
    QUrl address = base;
    address.setPath(QStringLiteral("/api/cep/v2/%1").arg(cep));
    try {
        const QJsonObject answer = co_await _get(address, timeLimit);
        co_return PostalCodeAddress{
            LookupHttp::text(answer, QLatin1StringView("street")).trimmed(),
            LookupHttp::text(answer, QLatin1StringView("neighborhood")).trimmed(),
            LookupHttp::text(answer, QLatin1StringView("city")).trimmed(),
            LookupHttp::text(answer, QLatin1StringView("state")).trimmed().toUpper(),
        };
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<QJsonObject> PostalCodeLookupService::_get(QUrl address, std::chrono::milliseconds timeLimit)
{
    const LookupResponse response = co_await LookupHttp::get(address, timeLimit);
    if (response.status != 200)
        throw LookupHttpException(QStringLiteral("Falha na consulta do CEP."), address);
    co_return LookupHttp::parseObject(response.body, address);
}

bool PostalCodeLookupService::_isUnknownCep(const QJsonObject &answer)
{
    // ViaCEP marks a CEP it does not know with "erro": true, and has been seen sending the text "true"
    // instead. Taking the text form as an address would report an empty address as found.
    const QJsonValue erro = answer.value(QLatin1StringView("erro"));
    if (erro.isBool())
        return erro.toBool();
    return erro.isString() && erro.toString().trimmed().compare(u"true", Qt::CaseInsensitive) == 0;
}
