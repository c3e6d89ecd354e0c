#pragma once

#include "core/network/lookup_endpoints.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QString>
#include <chrono>

// A company's registry data as CNPJ.ws gives it. Every text may be empty.
struct CnpjCompanyData
{
    QString legalName;
    QString tradeName;
    QString telephone;
    QString email;
    QString cep;
    QString address;
    QString number;
    QString district;
    QString city;
    QString state;
    QString registrationStatus;

    bool operator==(const CnpjCompanyData &) const = default;
};

// Fetches a company's registry data from CNPJ.ws. Stateless; every call uses its own HTTP client.
class CnpjLookupService
{
public:
    // For connecting, and then for the response to begin.
    static constexpr std::chrono::milliseconds defaultTimeLimit = std::chrono::seconds(10);

    // cnpj may be masked ("11.222.333/0001-81") and alphanumeric ("12.ABC.345/01DE-35"); it is sent in
    // its stored form (BrazilianMasks::storedDocument); its check digits are not verified here. Every failure
    // is a FormatException with the message for the user: "Informe um CNPJ com 14 dígitos." (no request
    // made), "CNPJ não encontrado. Preencha manualmente.", "Limite de consultas atingido. Aguarde um
    // minuto e tente novamente.", "Não foi possível consultar o CNPJ. Tente novamente." or, for anything
    // else, "Não foi possível consultar o CNPJ. Verifique a internet.".
    static QCoro::Task<CnpjCompanyData> lookup(QString cnpj);
    static QCoro::Task<CnpjCompanyData> lookup(
        QString cnpj, LookupEndpoints endpoints, std::chrono::milliseconds timeLimit = defaultTimeLimit);

private:
    static QCoro::Task<CnpjCompanyData> _fetch(QUrl address, std::chrono::milliseconds timeLimit);
    static CnpjCompanyData _companyData(const QJsonObject &answer);
};
