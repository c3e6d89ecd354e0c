/*
 * Copies a client row into the four texts of a snapshot; contact and address start as NULL and
 * stay so when no column supplies them.
 */
#include "features/clients/domain/client_snapshot.h"

#include <QStringList>

ClientSnapshot ClientSnapshot::of(const Cliente &client)
{
    ClientSnapshot snapshot;
    snapshot.name = client.nome;
    snapshot.document = client.documento;
    // Only NULL falls through: an empty stored text is still the contact.
    for (const OptText &contact : {client.whatsapp, client.telefone, client.email}) {
        if (contact) {
            snapshot.contact = contact;
            break;
        }
    }
    QStringList parts;
    for (const OptText &part :
        {client.endereco, client.numero, client.bairro, client.cidade, client.uf, client.cep}) {
        // Trimming only decides whether a part counts; it is joined as stored, with any blanks
        // around it.
        if (part && !part->trimmed().isEmpty())
            parts << *part;
    }
    if (!parts.isEmpty())
        snapshot.address = parts.join(QStringLiteral(", "));
    return snapshot;
}
