#pragma once

#include <QString>
#include <optional>

// The values of the client form as the user typed them; ClientsRepository::save normalises them.
struct ClientProfile
{
    std::optional<qint64> id; // absent for a new client
    QString name;
    QString document; // CPF or CNPJ, masked or not
    QString telephone;
    QString whatsapp;
    QString email;
    QString street;
    QString number;
    QString district;
    QString city;
    QString state; // UF
    QString postalCode; // CEP
    QString notes;
    bool active = true;

    friend bool operator==(const ClientProfile &, const ClientProfile &) = default;
};
