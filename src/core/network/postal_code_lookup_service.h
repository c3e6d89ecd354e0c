#pragma once

#include "core/network/lookup_endpoints.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QString>
#include <chrono>
#include <optional>

// An address found for a CEP. Each text is trimmed and may be empty; state is the upper-case UF.
struct PostalCodeAddress
{
    QString street;
    QString district;
    QString city;
    QString state;

    bool operator==(const PostalCodeAddress &) const = default;
};

// Finds the address of a CEP: ViaCEP first, BrasilAPI (CEP v2) when ViaCEP fails or does not know it.
// Stateless; every call is independent and uses its own HTTP client.
class PostalCodeLookupService
{
public:
    // For connecting, and then for the response to begin, on each service asked.
    static constexpr std::chrono::milliseconds defaultTimeLimit = std::chrono::seconds(8);

    // cep may be masked ("01310-100"). Fails with FormatException "Informe um CEP com 8 dígitos." (no
    // request made) or "CEP não encontrado. Preencha manualmente."; never in any other way.
    static QCoro::Task<PostalCodeAddress> lookup(QString cep);
    static QCoro::Task<PostalCodeAddress> lookup(
        QString cep, LookupEndpoints endpoints, std::chrono::milliseconds timeLimit = defaultTimeLimit);

private:
    static QCoro::Task<std::optional<PostalCodeAddress>> _tryViaCep(
        QString cep, QUrl base, std::chrono::milliseconds timeLimit);
    static QCoro::Task<std::optional<PostalCodeAddress>> _tryBrasilApi(
        QString cep, QUrl base, std::chrono::milliseconds timeLimit);
    static QCoro::Task<QJsonObject> _get(QUrl address, std::chrono::milliseconds timeLimit);
    static bool _isUnknownCep(const QJsonObject &answer);
};
