/*
 * Generates the benchmark's data from row numbers alone: each varied name, city, status, client
 * link and instalment count comes from hashing the row number with a salt, so the same instant and
 * sizes insert the same rows. Clients go in first; quotes, receipts and notes then pick a client
 * id and recompute that client's name instead of reading it back. This relies on client ids
 * running from 1 without gaps, hence on an empty database. Items and instalments are inserted
 * right after their parent, whose row id they carry.
 */
#pragma once

// A large register written straight through SQLite in one transaction, for the benchmarks: clients,
// quotes with their items, receipts and promissory notes with their instalments, with names,
// cities, statuses and dates spread as a busy shop's would be. Dates spread back from `now`, so
// the month, expiry and seven-day filters select realistic slices. A settled note's instalments
// are all paid, a pending note's past ones mostly paid, one pending note in seven left with its
// past instalments unpaid (overdue).

#include "core/database/schema.h"

#include <QString>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <cstring>
#include <iterator>
#include <string>

namespace LargeRegister {

struct Size
{
    // Must be above zero when there are quotes, receipts or notes, since the choice of their
    // client divides by it.
    int clients = 100'000;
    int quotes = 100'000;
    int itemsPerQuote = 5;
    int receipts = 100'000;
    int notes = 20'000;
};

inline constexpr qint64 kDay = 86'400;

inline const char *const kFirstNames[]
    = {"Ana", "Bruno", "Carla", "Diego", "Elaine", "Fábio", "Gabriela", "Heitor", "Isabela", "João", "Karina",
        "Lucas", "Marina", "Nelson", "Otávio", "Patrícia", "Rafael", "Sônia"};
inline const char *const kLastNames[] = {"Almeida", "Barbosa", "Cardoso", "Dias", "Esteves", "Ferreira",
    "Gomes", "Hora", "Lima", "Moraes", "Nogueira", "Oliveira", "Pereira", "Queiroz", "Ribeiro", "Santos",
    "Teixeira", "Uchoa", "Vieira", "Silva"};
inline const char *const kCities[] = {"São Paulo", "Campinas", "Santos", "Rio de Janeiro", "Niterói",
    "Belo Horizonte", "Uberlândia", "Curitiba", "Recife", "Salvador", "Porto Alegre", "Fortaleza"};
// Parallel to kCities: both are read with the same index, so they must keep the same length and
// order.
inline const char *const kStates[] = {"SP", "SP", "SP", "RJ", "RJ", "MG", "MG", "PR", "PE", "BA", "RS", "CE"};
// Repeated entries are weights: three of the ten are "aprovado", so about 30% of quotes get it.
inline const char *const kQuoteStatuses[] = {"rascunho", "enviado", "enviado", "aprovado", "aprovado",
    "aprovado", "recusado", "pendente", "cancelado", "rascunho"};

// A well-mixed hash, so that names, cities, statuses and clients do not line up with each other
// (a plain modulus would make, say, no client of Minas Gerais a Silva).
inline quint32 mix(quint32 x, quint32 salt)
{
    // Each step is reversible on 32 bits (xor-shifts and odd multipliers), so under one salt two
    // different ids never share a hash; repeats come only from the caller's modulus. Changing a
    // salt or constant changes the whole register.
    x ^= salt * 0x9e3779b9u;
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

template <typename T, std::size_t N> const T &pick(const T (&values)[N], int id, quint32 salt)
{
    return values[mix(quint32(id), salt) % N];
}

// The id at the end keeps names unique, although there are only 18 x 20 = 360 first and last name
// pairs.
inline std::string clientName(int id)
{
    return std::string(pick(kFirstNames, id, 1)) + " " + pick(kLastNames, id, 2) + " " + std::to_string(id);
}

// The remainder is 0 to clients - 1, and adding 1 turns it into an id from 1 to clients.
inline int _clientOf(int document, quint32 salt, int clients)
{
    return int(mix(quint32(document), salt) % quint32(clients)) + 1;
}

// Writes the register into a new file at `path`.
inline void build(const QString &path, qint64 now, const Size &size = {})
{
    // OPEN_CREATE also opens a file that already exists, without emptying it, so the path must be
    // unused.
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    DatabaseSchema::migrate(db);
    // Skips waiting for the disk, at the risk of a corrupt file after a power cut. SQLite refuses
    // to change this inside a transaction, so it comes before the one below.
    db.exec("PRAGMA synchronous = OFF");
    SQLite::Transaction transaction(db);

    SQLite::Statement client(db,
        "INSERT INTO clientes (nome, documento, telefone, whatsapp, email, endereco, numero, bairro, cidade, "
        "uf, "
        "cep, ativo, criado_em, alterado_em) VALUES (?, ?, ?, ?, ?, 'Rua das Flores', ?, 'Centro', ?, ?, "
        "'01001000', ?, ?, ?)");
    for (int i = 1; i <= size.clients; ++i) {
        // Rows are ten minutes apart and the last falls on now; 100 000 of them reach back about
        // 694 days. Widening before the multiplication keeps larger sizes from overflowing int.
        const qint64 created = now - qint64(size.clients - i) * 600;
        client.bind(1, clientName(i));
        client.bind(2, std::to_string(10'000'000'000LL + i));
        client.bind(3, "11" + std::to_string(30'000'000 + i));
        // bind with no value stores NULL. It must be explicit, because reset() keeps old bindings
        // and the previous client's number would be stored again.
        if (i % 3 == 0)
            client.bind(4);
        else
            client.bind(4, "11" + std::to_string(900'000'000 + i));
        client.bind(5, "cliente" + std::to_string(i) + "@exemplo.com.br");
        client.bind(6, std::to_string(i % 900 + 1));
        const quint32 place = mix(quint32(i), 3) % std::size(kCities);
        client.bind(7, kCities[place]);
        client.bind(8, kStates[place]);
        client.bind(9, i % 10 == 0 ? 0 : 1);
        client.bind(10, static_cast<int64_t>(created));
        client.bind(11, static_cast<int64_t>(created));
        client.exec();
        client.reset();
    }

    SQLite::Statement quote(db,
        "INSERT INTO orcamentos (numero, cliente_id, cliente_nome, cliente_contato, data_emissao, "
        "data_validade, "
        "status, subtotal_centavos, total_centavos, criado_em, alterado_em) "
        "VALUES (?, ?, ?, '11999990000', ?, ?, ?, ?, ?, ?, ?)");
    // The fixed amounts agree: 2000 thousandths is 2 units, and 2 x 12550 = 25100 centavos. The
    // quote's totals below multiply that same 25100 by the item count.
    SQLite::Statement item(db,
        "INSERT INTO orcamento_itens (orcamento_id, descricao, quantidade_milesimos, "
        "valor_unitario_centavos, "
        "subtotal_centavos, total_centavos, ordem) VALUES (?, ?, 2000, 12550, 25100, 25100, ?)");
    for (int i = 1; i <= size.quotes; ++i) {
        const qint64 issued = now - qint64(size.quotes - i) * 600;
        const int clientId = _clientOf(i, 4, size.clients);
        quote.bind(1, i);
        quote.bind(2, clientId);
        quote.bind(3, clientName(clientId));
        quote.bind(4, static_cast<int64_t>(issued));
        // With quotes ten minutes apart, 15 days covers 2160 of them, so only the newest 2160 end
        // after now.
        quote.bind(5, static_cast<int64_t>(issued + 15 * kDay));
        quote.bind(6, pick(kQuoteStatuses, i, 7));
        quote.bind(7, 25100 * size.itemsPerQuote);
        quote.bind(8, 25100 * size.itemsPerQuote);
        quote.bind(9, static_cast<int64_t>(issued));
        quote.bind(10, static_cast<int64_t>(issued));
        quote.exec();
        quote.reset();
        // Read before the items go in, as each item insert replaces the last row id.
        const int64_t quoteId = db.getLastInsertRowid();
        for (int order = 0; order < size.itemsPerQuote; ++order) {
            item.bind(1, quoteId);
            item.bind(2, "Serviço de manutenção " + std::to_string(order + 1));
            item.bind(3, order);
            item.exec();
            item.reset();
        }
    }

    SQLite::Statement receipt(db,
        "INSERT INTO recibos (numero, cliente_id, cliente_nome, valor_centavos, descricao, data_emissao, "
        "status, "
        "criado_em, alterado_em) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (int i = 1; i <= size.receipts; ++i) {
        const qint64 issued = now - qint64(size.receipts - i) * 600;
        const int clientId = _clientOf(i, 5, size.clients);
        receipt.bind(1, i);
        receipt.bind(2, clientId);
        receipt.bind(3, clientName(clientId));
        receipt.bind(4, 10'000 + i);
        receipt.bind(5, "Pagamento referente ao serviço " + std::to_string(i));
        receipt.bind(6, static_cast<int64_t>(issued));
        receipt.bind(7, mix(quint32(i), 8) % 12 == 0 ? "cancelado" : "emitido");
        receipt.bind(8, static_cast<int64_t>(issued));
        receipt.bind(9, static_cast<int64_t>(issued));
        receipt.exec();
        receipt.reset();
    }

    SQLite::Statement note(db,
        "INSERT INTO notas_promissorias (numero, cliente_id, emitente, beneficiario, valor_total_centavos, "
        "quantidade_parcelas, status, criado_em, alterado_em) VALUES (?, ?, ?, 'Velmora Serviços', ?, ?, ?, "
        "?, ?)");
    SQLite::Statement installment(db,
        "INSERT INTO nota_promissoria_parcelas (nota_promissoria_id, numero_parcela, vencimento, "
        "valor_centavos, status, pago_em) "
        "VALUES (?, ?, ?, ?, ?, ?)");
    for (int i = 1; i <= size.notes; ++i) {
        // Five times the spacing of the other tables, so 20 000 notes span the same 694 days as
        // 100 000 receipts.
        const qint64 issued = now - qint64(size.notes - i) * 3000;
        const int count = int(mix(quint32(i), 9) % 12) + 1;
        const qint64 firstDue = issued + 30 * kDay;
        const qint64 lastDue = firstDue + qint64(count - 1) * 30 * kDay;
        const int clientId = _clientOf(i, 6, size.clients);
        // Cancellation is decided first. Note 8, long past its last due date, is "quitada"; note 9
        // is as old but divisible by 3, so it stays "pendente".
        const char *status
            = i % 20 == 0 ? "cancelada" : (lastDue < now && i % 3 != 0 ? "quitada" : "pendente");
        note.bind(1, i);
        note.bind(2, clientId);
        note.bind(3, clientName(clientId));
        note.bind(4, 60'000 * count);
        note.bind(5, count);
        note.bind(6, status);
        note.bind(7, static_cast<int64_t>(issued));
        note.bind(8, static_cast<int64_t>(issued));
        note.exec();
        note.reset();
        const int64_t noteId = db.getLastInsertRowid();
        const bool settled = std::strcmp(status, "quitada") == 0;
        // Note 21 is pending and divisible by 7, so all its instalments, long past due, stay
        // unpaid.
        const bool behind = std::strcmp(status, "pendente") == 0 && i % 7 == 0;
        for (int k = 0; k < count; ++k) {
            const qint64 due = firstDue + qint64(k) * 30 * kDay;
            // An instalment due exactly now is unpaid unless the note is settled, and a cancelled
            // note has none paid.
            const bool paid = settled || (due < now && !behind && std::strcmp(status, "cancelada") != 0);
            installment.bind(1, noteId);
            installment.bind(2, k + 1);
            installment.bind(3, static_cast<int64_t>(due));
            installment.bind(4, 60'000);
            installment.bind(5, paid ? "paga" : "pendente");
            if (paid)
                installment.bind(6, static_cast<int64_t>(due));
            else
                installment.bind(6);
            installment.exec();
            installment.reset();
        }
    }
    // Without this call the transaction's destructor rolls everything back, as it does when an
    // insert throws.
    transaction.commit();
}

} // namespace LargeRegister
