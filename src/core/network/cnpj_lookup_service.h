#pragma once

#include "core/network/lookup_answers.h"
#include "core/network/lookup_endpoints.h"

#include <QCoroTask>
#include <QString>
#include <chrono>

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
};
