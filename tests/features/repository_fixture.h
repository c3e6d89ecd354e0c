#pragma once

#include "core/database/app_database.h"
#include "core/database/connection.h"
#include "core/database/live_query.h"
#include "support/async_wait.h"
#include "support/database_fixture.h"

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

// Readable texts in failed expectations.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

// A real database file plus a clock the test sets, and short-hands to look at what was stored.
class RepositoryFixture : public DatabaseFixture
{
protected:
    // "Now" as the repositories see it; tests move it to reach a boundary.
    QDateTime now = QDateTime(QDate(2025, 3, 14), QTime(15, 30, 0));

    auto clock()
    {
        return [this] { return now; };
    }

    template <typename Row>
    std::vector<Row> rows(
        const QString &where = {}, const QVariantList &params = {}, const QString &orderBy = {})
    {
        return awaitFuture(database().run(
            [where, params, orderBy](Connection &c) { return c.select<Row>(where, params, orderBy); }));
    }

    void exec(const QString &sql, const QVariantList &params = {})
    {
        awaitFuture(database().run([sql, params](Connection &c) { c.execute(sql, params); }));
    }

    // Last number handed out for a document kind (0 before the first).
    qint64 lastNumber(const QString &kind)
    {
        return awaitFuture(database().run([kind](Connection &c) {
            qint64 value = 0;
            c.query(
                QStringLiteral("SELECT ultimo_numero FROM sequencias_documentos WHERE tipo_documento = ?"),
                {kind}, [&](SQLite::Statement &row) { value = row.getColumn(0).getInt64(); });
            return value;
        }));
    }

    // "entidade|registro_id|acao|detalhes" of every audit row, oldest first.
    QStringList auditTrail()
    {
        QStringList out;
        for (const AuditoriaData &row : rows<AuditoriaData>({}, {}, QStringLiteral("id"))) {
            out << QStringLiteral("%1|%2|%3|%4")
                       .arg(row.entidade,
                           row.registroId ? QString::number(*row.registroId) : QStringLiteral("-"), row.acao,
                           row.detalhes.value_or(QStringLiteral("-")));
        }
        return out;
    }

    qint64 insertClient(
        const QString &name, const QString &extraColumns = {}, const QString &extraValues = {})
    {
        const QString sql
            = QStringLiteral("INSERT INTO clientes (nome%1) VALUES (?%2)").arg(extraColumns, extraValues);
        return awaitFuture(database().run([sql, name](Connection &c) {
            c.execute(sql, {name});
            return qint64(c.db().getLastInsertRowid());
        }));
    }

    // Waits for the watch's next delivery after `action` ran, and gives its value. Take the first
    // delivery with firstValue before, so that it is not mistaken for this one.
    template <typename T, typename F> T nextValue(LiveQueryWatch &watch, F &&action)
    {
        int deliveries = 0;
        const QMetaObject::Connection counting
            = QObject::connect(&watch, &LiveQueryWatch::updated, &watch, [&deliveries] { ++deliveries; });
        action();
        EXPECT_TRUE(spinUntil([&] { return deliveries > 0 && watch.hasValue(); }));
        QObject::disconnect(counting);
        if (watch.hasError())
            ADD_FAILURE() << watch.errorMessage().toStdString();
        return watch.hasValue() ? watch.value<T>() : T{};
    }

    template <typename T> T firstValue(LiveQueryWatch &watch)
    {
        EXPECT_TRUE(spinUntil([&] { return watch.hasValue() || watch.hasError(); }));
        if (watch.hasError())
            ADD_FAILURE() << watch.errorMessage().toStdString();
        return watch.hasValue() ? watch.value<T>() : T{};
    }

    static qint64 seconds(const QDateTime &t) { return t.toSecsSinceEpoch(); }
};
