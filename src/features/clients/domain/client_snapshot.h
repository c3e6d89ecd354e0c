#pragma once

#include "core/input/brazilian_masks.h"

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <optional>

// The client's identity as quotes and receipts copy it into their cliente_* columns when saved,
// so that a document keeps showing the client as it was.
struct ClientSnapshot
{
    using Text = std::optional<QString>;

    Text name;
    Text document;
    // The first of whatsapp, telefone, email that is not NULL.
    Text contact;
    // endereco, numero, bairro, cidade, uf, cep: the present, non-empty ones joined by ", ";
    // NULL when none is left (never an empty text).
    Text address;

    // From any record with the client's column fields (the stored row, in the data layer), so
    // that this rule depends on no storage type.
    template <typename ClientRow> static ClientSnapshot of(const ClientRow &client)
    {
        ClientSnapshot snapshot;
        snapshot.name = client.nome;
        snapshot.document = client.documento;
        snapshot.contact = _firstPresent({client.whatsapp, client.telefone, client.email});
        snapshot.address
            = _joined({client.endereco, client.numero, client.bairro, client.cidade, client.uf, client.cep});
        return snapshot;
    }

    // A stored snapshot address as documents print it: its last part, when it is the CEP's eight
    // digits, masked ("Recife, PE, 50000-000").
    static QString printedAddress(const QString &address)
    {
        const qsizetype at = address.lastIndexOf(QStringLiteral(", "));
        const QString last = address.mid(at < 0 ? 0 : at + 2);
        if (last.size() != 8 || BrazilianMasks::digitsOnly(last) != last)
            return address;
        return address.left(at < 0 ? 0 : at + 2) + BrazilianMasks::postalCode(last);
    }

    friend bool operator==(const ClientSnapshot &, const ClientSnapshot &) = default;

private:
    // Only NULL falls through: an empty stored text is still the contact.
    static Text _firstPresent(std::initializer_list<Text> contacts)
    {
        for (const Text &contact : contacts) {
            if (contact)
                return contact;
        }
        return std::nullopt;
    }

    static Text _joined(std::initializer_list<Text> parts)
    {
        QStringList present;
        for (const Text &part : parts) {
            if (part && !part->trimmed().isEmpty())
                present << *part;
        }
        return present.isEmpty() ? Text() : Text(present.join(QStringLiteral(", ")));
    }
};
