#include "app/service_registry.h"
#include "app/velmora_application.h"
#include "core/database/database_bootstrap.h"
#include "core/platform/app_paths.h"
#include "core/platform/diagnostics.h"
#include "core/platform/process_setup.h"

#include <QApplication>
#include <QCoroTask>
#include <QMessageBox>
#include <QQmlApplicationEngine>

#include <cstdio>

namespace {

QCoro::Task<> openDatabase(std::unique_ptr<AppDatabase> *database, std::exception_ptr *failure)
{
    try {
        auto opening = DatabaseBootstrap::open();
        *database = co_await std::move(opening);
    } catch (...) {
        *failure = std::current_exception();
    }
}

} // namespace

int main(int argc, char **argv)
{
    ProcessSetup::initialise();
    QApplication app(argc, argv);
    VelmoraApplication::configure(app);
    // On the desktop the platform facilities (file dialogs, documents directory, printing,
    // opening links) come with Qt itself, and a portrait-orientation request has no effect.

    std::unique_ptr<AppDatabase> database;
    std::exception_ptr failure;
    QCoro::waitFor(openDatabase(&database, &failure));
    if (failure) {
        // Shown to the user as well as on the console: starting from an icon, nobody reads stderr.
        const QString message = Diagnostics::messageOf(failure);
        std::fprintf(stderr, "Velmora: %s\n", message.toLocal8Bit().constData());
        QMessageBox::critical(nullptr, QStringLiteral("Velmora"),
                              QStringLiteral("Não foi possível abrir o banco de dados.\n\n%1").arg(message));
        return 1;
    }

    // The database and the registry live until the process ends.
    ServiceRegistry registry(database.get(), AppPaths::themeFile());
    ServiceRegistry::setInstance(&registry);

    QQmlApplicationEngine engine;
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app, [] { QCoreApplication::exit(1); },
        Qt::QueuedConnection);
    engine.load(VelmoraApplication::rootUrl());
    return app.exec();
}
