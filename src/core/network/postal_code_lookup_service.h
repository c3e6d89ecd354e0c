#pragma once

#include "core/network/lookup_answers.h"
#include "core/network/lookup_endpoints.h"
#include "core/network/lookup_http.h"

#include <QCoroTask>
#include <QString>
#include <chrono>
#include <optional>

// Finds the address of a CEP: ViaCEP first, BrasilAPI (CEP v2) when ViaCEP fails or does not know it.
// Stateless; every call is independent and uses its own HTTP client.
class PostalCodeLookupService
{
public:
    // For connecting, and then for the response to begin, on each service asked.
    static constexpr std::chrono::milliseconds defaultTimeLimit = std::chrono::seconds(8);

    // cep may be masked ("01310-100"). Fails with FormatException "Informe um CEP com 8 dígitos." (no
    // request made); "Não foi possível consultar o CEP. Verifique a internet." when neither service
    // answered at all (no connection, or no complete answer in time, from both); otherwise, when no
    // service gave an address, "CEP não encontrado. Preencha manualmente.". Never in any other way.
    static QCoro::Task<PostalCodeAddress> lookup(QString cep);
    static QCoro::Task<PostalCodeAddress> lookup(
        QString cep, LookupEndpoints endpoints, std::chrono::milliseconds timeLimit = defaultTimeLimit);

private:
    // What asking one service gave: an address, or none; and whether the service answered at all
    // (a complete response of any status; not a refused connection or a time limit passed).
    struct Attempt
    {
        std::optional<PostalCodeAddress> address;
        bool answered = false;
    };

    static QCoro::Task<Attempt> _tryViaCep(QString cep, QUrl base, std::chrono::milliseconds timeLimit);
    static QCoro::Task<Attempt> _tryBrasilApi(QString cep, QUrl base, std::chrono::milliseconds timeLimit);
};
