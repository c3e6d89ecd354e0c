#include "core/network/cnpj_lookup_service.h"

#include "core/errors.h"
#include "core/input/brazilian_masks.h"
#include "core/network/lookup_http.h"

#include <QStringList>

namespace {

QString _text(const QJsonObject &object, const char *key)
{
    return LookupHttp::text(object, QLatin1StringView(key)).trimmed();
}

} // namespace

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
    co_return _companyData(LookupHttp::parseObject(response.body, address));
}

CnpjCompanyData CnpjLookupService::_companyData(const QJsonObject &answer)
{
    const QJsonObject est = LookupHttp::object(answer, QLatin1StringView("estabelecimento"));
    const QJsonObject city = LookupHttp::object(est, QLatin1StringView("cidade"));
    const QJsonObject state = LookupHttp::object(est, QLatin1StringView("estado"));

    QStringList street;
    for (const char *key : {"tipo_logradouro", "logradouro"}) {
        const QString part = _text(est, key);
        if (!part.isEmpty())
            street.append(part);
    }
    QString address = street.join(u' ');
    const QString complement = _text(est, "complemento");
    // A complement on its own is no address.
    if (!address.isEmpty() && !complement.isEmpty())
        address += QStringLiteral(" - ") + complement;

    CnpjCompanyData data;
    data.legalName = _text(answer, "razao_social");
    data.tradeName = _text(est, "nome_fantasia");
    data.telephone = (_text(est, "ddd1") + _text(est, "telefone1")).trimmed();
    data.email = _text(est, "email").toLower();
    data.cep = _text(est, "cep");
    data.address = address;
    data.number = _text(est, "numero");
    data.district = _text(est, "bairro");
    data.city = _text(city, "nome");
    data.state = _text(state, "sigla").toUpper();
    data.registrationStatus = _text(est, "situacao_cadastral");
    return data;
}
