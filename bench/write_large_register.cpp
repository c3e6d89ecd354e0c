// Writes the benchmarks' large register (large_register.h) as the database of a documents folder,
// for measuring the application itself over it (bench/startup_bench.sh):
//
//   velmora_large_register <documents-dir> [rows]
//
// rows (default 100 000) clients, quotes (two items each) and receipts, and a fifth as many
// promissory notes. The folder must not hold a database yet.

#include "core/platform/process_setup.h"
#include "large_register.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <exception>

int main(int argc, char **argv)
{
    ProcessSetup::initialise();
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    bool numeric = true;
    const int rows = args.size() > 2 ? args.at(2).toInt(&numeric) : 100'000;
    if (args.size() < 2 || args.size() > 3 || !numeric || rows <= 0) {
        std::fprintf(stderr, "uso: velmora_large_register <pasta-de-documentos> [linhas]\n");
        return 2;
    }
    const QString path = QDir(args.at(1)).filePath(QStringLiteral("velmora.sqlite"));
    if (QFileInfo::exists(path) || !QDir().mkpath(args.at(1))) {
        std::fprintf(stderr, "%s: já existe ou não pode ser criado\n", qPrintable(path));
        return 1;
    }
    try {
        LargeRegister::build(path, QDateTime::currentSecsSinceEpoch(), {rows, rows, 2, rows, rows / 5});
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
