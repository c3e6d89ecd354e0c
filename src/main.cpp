#include "app/self_test.h"
#include "app/service_registry.h"
#include "app/velmora_application.h"
#include "core/database/database_bootstrap.h"
#include "core/platform/app_paths.h"
#include "core/platform/diagnostics.h"
#include "core/platform/process_setup.h"
#include "core/platform/single_instance.h"

#include <QApplication>
#include <QCoroTask>
#include <QDateTime>
#include <QMessageBox>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>

namespace {

// What start-up creates behind the splash; it lives until the process ends.
struct Services
{
    std::unique_ptr<AppDatabase> database;
    std::unique_ptr<ServiceRegistry> registry;
    QQuickWindow *window = nullptr;
    bool windowShown = false;
    bool failed = false;

    // Supplies the registry to the window once the database is open and the splash is on screen:
    // the home screen is built then, and its work never delays the first frame.
    void supplyWhenReady()
    {
        if (!database || !windowShown || registry)
            return;
        registry = std::make_unique<ServiceRegistry>(database.get(), AppPaths::themeFile());
        ServiceRegistry::setInstance(registry.get());
        window->setProperty("servicesReady", true);
    }
};

// Opens the database on its worker while the window shows the splash. A failure is shown to the
// user and ends the process with exit code 1.
QCoro::Task<> openDatabase(Services *services)
{
    std::exception_ptr failure;
    try {
        auto opening = DatabaseBootstrap::open();
        services->database = co_await std::move(opening);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        services->supplyWhenReady();
        co_return;
    }
    // Shown to the user as well as on the console: starting from an icon, nobody reads stderr.
    const QString message = Diagnostics::messageOf(failure);
    std::fprintf(stderr, "Velmora: %s\n", message.toLocal8Bit().constData());
    services->failed = true;
    // Without the splash window the message box is the last window: hiding the splash must
    // not end the process before the user has read it.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    services->window->hide();
    QMessageBox::critical(nullptr, QStringLiteral("Velmora"),
        QStringLiteral("Não foi possível abrir o banco de dados.\n\n%1").arg(message));
    QCoreApplication::exit(1);
}

// Calls `shown` once, on the GUI thread, when the window's first frame is on screen; at the
// latest after `fallbackMs`, should the platform never report a frame.
void whenFirstFrameShown(QQuickWindow *window, int fallbackMs, std::function<void()> shown)
{
    auto pending = std::make_shared<std::function<void()>>(std::move(shown));
    auto connection = std::make_shared<QMetaObject::Connection>();
    const auto once = [pending, connection] {
        QObject::disconnect(*connection);
        if (*pending)
            std::exchange(*pending, nullptr)();
    };
    *connection = QObject::connect(window, &QQuickWindow::frameSwapped, window, once, Qt::QueuedConnection);
    QTimer::singleShot(fallbackMs, window, once);
}

// Brings the window forward when a later start on the same documents folder asks for it.
void raise(QQuickWindow *window)
{
    if (window->windowStates() & Qt::WindowMinimized)
        window->showNormal();
    window->show();
    window->raise();
    window->requestActivate();
}

// Opt-in measurement for bench/startup_bench.sh: with VELMORA_REPORT_FIRST_FRAME set, prints the
// wall-clock time (ms since the epoch) of the first frame shown, handled on the GUI thread.
void reportFirstFrame(QQuickWindow *window)
{
    if (qEnvironmentVariableIsEmpty("VELMORA_REPORT_FIRST_FRAME"))
        return;
    auto reported = std::make_shared<bool>(false);
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [reported, connection] {
            QObject::disconnect(*connection);
            if (std::exchange(*reported, true))
                return;
            std::fprintf(stderr, "velmora: first frame %lld\n", QDateTime::currentMSecsSinceEpoch());
        },
        Qt::QueuedConnection);
}

// The program's own options; anything else (Qt's -platform, ...) is left to Qt.
enum class Mode { Run, Version, SelfTest };

Mode modeOf(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0)
            return Mode::Version;
        if (std::strcmp(argv[i], "--self-test") == 0)
            return Mode::SelfTest;
    }
    return Mode::Run;
}

} // namespace

int main(int argc, char **argv)
{
    const Mode mode = modeOf(argc, argv);
    if (mode == Mode::Version) {
        // Before any application object: no display is needed to print it.
        std::printf("Velmora %s\n", qPrintable(VelmoraApplication::version()));
        return 0;
    }
    // The self-test builds the window without showing it: it runs over SSH or in CI as well.
    if (mode == Mode::SelfTest)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ProcessSetup::initialise();
    // Qt Quick packs small pictures into one shared texture allocated whole up front (8 MB with
    // the defaults); the window shows two pictures, so a small one is all the batching needs.
    if (!qEnvironmentVariableIsSet("QSG_ATLAS_WIDTH") && !qEnvironmentVariableIsSet("QSG_ATLAS_HEIGHT")) {
        qputenv("QSG_ATLAS_WIDTH", "256");
        qputenv("QSG_ATLAS_HEIGHT", "256");
    }
    QApplication app(argc, argv);
    // The window icon and the fonts wait for the splash: it shows neither.
    VelmoraApplication::configureForSplash(app);
    if (mode == Mode::SelfTest) {
        VelmoraApplication::configureForScreens();
        // Before the single-instance claim: it checks a running installation too.
        return SelfTest::run([](const QString &line) {
            std::fputs(line.toUtf8().append('\n').constData(), stdout);
            std::fflush(stdout);
        });
    }
    // On the desktop the platform facilities (file dialogs, documents directory, printing,
    // opening links) come with Qt itself, and a portrait-orientation request has no effect.

    // One running copy per documents folder: two would contend for the same database file.
    SingleInstance instance(AppPaths::documentsDir());
    switch (instance.claim()) {
    case SingleInstance::Claim::Acquired:
        break;
    case SingleInstance::Claim::HeldByAnotherCopy:
        if (!instance.activateRunning())
            QMessageBox::information(
                nullptr, QStringLiteral("Velmora"), QStringLiteral("O Velmora já está aberto."));
        return 0;
    case SingleInstance::Claim::Failed:
        // An unwritable folder: the database opening goes on and reports what is wrong.
        std::fprintf(stderr, "Velmora: could not create %s\n", qPrintable(instance.lockFilePath()));
        break;
    }

    // Declared before the engine, so that QML is gone before the registry and the database.
    Services services;

    // The window comes first, showing only the splash; the database opens behind it.
    QQmlApplicationEngine engine;
    VelmoraApplication::prepareEngine(engine);
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app, [] { QCoreApplication::exit(1); },
        Qt::QueuedConnection);
    engine.setInitialProperties({{QStringLiteral("servicesReady"), false}});
    engine.load(VelmoraApplication::rootUrl());
    services.window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    if (!services.window)
        return 1;
    reportFirstFrame(services.window);
    whenFirstFrameShown(services.window, 2000, [&services] {
        VelmoraApplication::configureForScreens();
        services.windowShown = true;
        services.supplyWhenReady();
    });
    QObject::connect(&instance, &SingleInstance::activationRequested, services.window,
        [window = services.window] { raise(window); });

    QCoro::Task<> opening = openDatabase(&services);
    const int exitCode = app.exec();
    return services.failed ? 1 : exitCode;
}
