#pragma once

#include "core/database/tables.h"

// The client's identity as quotes and receipts copy it into their cliente_* columns when saved,
// so that a document keeps showing the client as it was.
struct ClientSnapshot
{
    OptText name;
    OptText document;
    // The first of whatsapp, telefone, email that is not NULL.
    OptText contact;
    // endereco, numero, bairro, cidade, uf, cep: the present, non-empty ones joined by ", ";
    // NULL when none is left (never an empty text).
    OptText address;

    static ClientSnapshot of(const Cliente &client);

    friend bool operator==(const ClientSnapshot &, const ClientSnapshot &) = default;
};
