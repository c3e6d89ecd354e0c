#pragma once

#include <QString>

// A city and UF as the clients register holds them, and how many clients (not deleted) are there:
// what the list's city and UF filters offer.
struct ClientPlace
{
    QString city;
    QString state;
    int clients = 0;

    bool operator==(const ClientPlace &other) const = default;
};
