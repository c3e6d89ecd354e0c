// A writer that stops dead inside a transaction: it commits some clients, then opens a
// transaction large enough that SQLite spills uncommitted pages into the database file, says
// "ready" on stdout and waits for the test to kill it. What it leaves behind is what a power
// cut or a killed process leaves: a hot journal beside a half-written file.
//
// Usage: database_interrupted_writer <database file> <committed clients>

#include "core/database/connection.h"

#include <QString>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <database> <committed>\n", argv[0]);
        return 2;
    }
    Connection connection(QString::fromLocal8Bit(argv[1]));
    const int committed = std::atoi(argv[2]);
    for (int i = 1; i <= committed; ++i) {
        connection.transaction([&] {
            connection.execute(QStringLiteral("INSERT INTO clientes (nome) VALUES (?)"),
                {QStringLiteral("Cliente salvo %1").arg(i)});
        });
    }

    // A small page cache makes SQLite write changed pages to the file before the commit.
    connection.execute(QStringLiteral("PRAGMA cache_size = 8"));
    connection.transaction([&] {
        for (int i = 1; i <= 400; ++i)
            connection.execute(QStringLiteral("INSERT INTO clientes (nome, observacoes) VALUES (?, ?)"),
                {QStringLiteral("Cliente cortado %1").arg(i), QString(2000, QLatin1Char('x'))});
        std::puts("ready");
        std::fflush(stdout);
        // Killed here, with the transaction open.
        std::getchar();
    });
    return 0;
}
