#include "core/network/cnpj_lookup_service.h"

#include "core/errors.h"
#include "core/input/brazilian_masks.h"
#include "core/network/lookup_http.h"

QCoro::Task<CnpjCompanyData> CnpjLookupService::lookup(QString cnpj)
{
    return lookup(std::move(cnpj), LookupEndpoints::fromEnvironment());
}

QCoro::Task<CnpjCompanyData> CnpjLookupService::lookup(
    QString cnpj, LookupEndpoints endpoints, std::chrono::milliseconds timeLimit)
{
    // The stored form: 14 digits, or the 12 upper-case letters and digits and 2 check digits of an
    // alphanumeric CNPJ. A service that does not know that format yet answers with its own failure.
    const QString document = BrazilianMasks::storedDocument(cnpj);
    if (document.size() != 14)
        throw FormatException(QStringLiteral("Informe um CNPJ com 14 dígitos."));

    QUrl address = endpoints.cnpjWs;
    address.setPath(QStringLiteral("/cnpj/%1").arg(document));
    try {
        co_return co_await _fetch(address, timeLimit);
    } catch (const FormatException &) {
        throw;
    } catch (...) {
        // No connection, a time limit passed, an answer of an unexpected shape.
        throw FormatException(QStringLiteral("Não foi possível consultar o CNPJ. Verifique a internet."));
    }
}

QCoro::Task<CnpjCompanyData> CnpjLookupService::_fetch(QUrl address, std::chrono::milliseconds timeLimit)
{
    const LookupResponse response = co_await LookupHttp::get(address, timeLimit);
    switch (response.status) {
    case 200:
        break;
    case 404:
        throw FormatException(QStringLiteral("CNPJ não encontrado. Preencha manualmente."));
    case 429:
        throw FormatException(
            QStringLiteral("Limite de consultas atingido. Aguarde um minuto e tente novamente."));
    default:
        throw FormatException(QStringLiteral("Não foi possível consultar o CNPJ. Tente novamente."));
    }
    co_return LookupAnswers::cnpjWs(response.body, address);
}
