#include "app/self_test.h"

#include "app/service_registry.h"
#include "app/velmora_application.h"
#include "core/database/app_database.h"
#include "core/database/database_bootstrap.h"
#include "core/database/schema.h"
#include "core/pdf/pdf_fonts.h"
#include "core/platform/app_paths.h"
#include "core/platform/diagnostics.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QCoroTask>
#include <QCoroTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTranslator>
#include <SQLiteCpp/Backup.h>
#include <SQLiteCpp/Database.h>
#include <chrono>
#include <memory>
#include <optional>
#include <variant>

namespace SelfTest {

namespace {

using namespace std::chrono_literals;

// The home screen has to be on screen within this time; a cold start takes about a second.
constexpr qint64 kWindowDeadlineMs = 30000;

using Print = std::function<void(const QString &)>;

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// One outcome line in the shape of the set-up script's summary.
QString passed(const QString &step, const QString &detail)
{
    return QStringLiteral("ok      %1: %2").arg(step, detail);
}
QString failed(const QString &step, const QString &reason)
{
    return QStringLiteral("FALHOU  %1: %2").arg(step, reason);
}

// Copies the user's database into `target` with SQLite's backup, which reads a consistent state
// even while the application writes; the user's file is opened read-only. Returns the copy's
// schema version, or the reason it could not be copied.
std::variant<int, QString> copyDatabase(const QString &source, const QString &target)
{
    try {
        SQLite::Database from(source.toStdString(), SQLite::OPEN_READONLY);
        from.setBusyTimeout(5000);
        SQLite::Database to(target.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        SQLite::Backup backup(to, from);
        backup.executeStep();
        return DatabaseSchema::userVersion(to);
    } catch (const std::exception &error) {
        return QStringLiteral("não foi possível ler \"%1\": %2")
            .arg(native(source), QString::fromUtf8(error.what()));
    }
}

// Qt's own Portuguese texts for the standard dialogs and controls; empty when found.
QString missingQtTranslation()
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const QString &name : {QStringLiteral("qtbase"), QStringLiteral("qtdeclarative")}) {
        QTranslator translator;
        if (!translator.load(
                QLocale(QLocale::Portuguese, QLocale::Brazil), name, QStringLiteral("_"), folder))
            return QStringLiteral("%1_pt_BR.qm não encontrado em %2").arg(name, native(folder));
    }
    return {};
}

// Warnings and errors logged while the window is built; each one fails the step.
QStringList &windowMessages()
{
    static QStringList messages;
    return messages;
}
QtMessageHandler previousHandler = nullptr;
void collectMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        windowMessages() << message;
    if (previousHandler)
        previousHandler(type, context, message);
}

// The name of the page the root navigator shows (the navigator is found by its objectName, as the
// window tests find it: this check is a test run in the field).
QString currentPageName(QQuickWindow *window)
{
    auto *navigator = window->findChild<QObject *>(QStringLiteral("rootNavigator"));
    auto *page = navigator ? navigator->property("currentItem").value<QQuickItem *>() : nullptr;
    return page ? page->objectName() : QString();
}

// Builds the main window as start-up does, hands it the registry over `database` and waits for
// the home screen. Returns the reason for a failure, or nothing.
QCoro::Task<std::optional<QString>> loadMainWindow(AppDatabase *database, QString themeFile)
{
    windowMessages().clear();
    previousHandler = qInstallMessageHandler(&collectMessage);
    std::optional<QString> failure;
    QString reached;
    {
        // Declared before the engine, so that QML is gone before the registry.
        std::unique_ptr<ServiceRegistry> registry;
        QQmlApplicationEngine engine;
        VelmoraApplication::prepareEngine(engine);
        engine.setInitialProperties({{QStringLiteral("servicesReady"), false}});
        engine.load(VelmoraApplication::rootUrl());
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
        if (!window) {
            failure = QStringLiteral("a janela não foi criada");
        } else {
            registry = std::make_unique<ServiceRegistry>(database, themeFile);
            ServiceRegistry::setInstance(registry.get());
            window->setProperty("servicesReady", true);
            QElapsedTimer clock;
            clock.start();
            while (currentPageName(window) != QStringLiteral("DashboardPage")
                && clock.elapsed() < kWindowDeadlineMs && windowMessages().isEmpty()) {
                auto pause = QCoro::sleepFor(20ms);
                co_await std::move(pause);
            }
            reached = currentPageName(window);
            if (reached != QStringLiteral("DashboardPage") && windowMessages().isEmpty())
                failure = QStringLiteral("a tela inicial não apareceu em %1 s").arg(kWindowDeadlineMs / 1000);
        }
    }
    // What the window handed to deleteLater (the scene graph's textures) goes now: the self-test
    // returns before the event loop would run again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ServiceRegistry::setInstance(nullptr);
    qInstallMessageHandler(previousHandler);
    previousHandler = nullptr;
    // The engine's general "failed to load component" comes first; the next line says why.
    QStringList messages = windowMessages();
    if (messages.size() > 1)
        messages.removeAll(QStringLiteral("QQmlApplicationEngine failed to load component"));
    if (!messages.isEmpty()) {
        failure = QStringLiteral("%1 aviso(s) do QML: %2")
                      .arg(windowMessages().size())
                      .arg(messages.mid(0, 3).join(QStringLiteral(" | ")));
    }
    co_return failure;
}

QCoro::Task<int> steps(Print print)
{
    print(QStringLiteral("Velmora %1 — autoteste").arg(VelmoraApplication::version()));

    // Qt gives an empty path when TMPDIR names no folder; a relative template would then land in
    // the working directory.
    const QString tempRoot = QDir::tempPath();
    if (tempRoot.isEmpty()) {
        print(failed(QStringLiteral("pasta temporária"),
            QStringLiteral("a pasta %1 não existe (TMPDIR)").arg(native(qEnvironmentVariable("TMPDIR")))));
        co_return 1;
    }
    QTemporaryDir folder(QDir(tempRoot).filePath(QStringLiteral("velmora-autoteste-XXXXXX")));
    if (!folder.isValid()) {
        print(failed(QStringLiteral("pasta temporária"),
            QStringLiteral("não foi possível criar uma pasta em %1 (%2)")
                .arg(native(tempRoot), folder.errorString())));
        co_return 1;
    }
    print(passed(QStringLiteral("pasta temporária"), native(folder.path())));

    // The database: a copy of the user's, so that their data is checked against this version
    // without being changed; a new one when there is none.
    const QString userFile = AppPaths::databaseFile();
    const QString file = QDir(folder.path()).filePath(QStringLiteral("velmora.sqlite"));
    int versionBefore = 0;
    if (QFileInfo::exists(userFile)) {
        const auto copied = copyDatabase(userFile, file);
        if (const auto *reason = std::get_if<QString>(&copied)) {
            print(failed(QStringLiteral("banco de dados"), *reason));
            co_return 1;
        }
        versionBefore = std::get<int>(copied);
        // Opening would go on and mark the file with this version's number; the check stops here.
        if (versionBefore > DatabaseSchema::schemaVersion) {
            print(failed(QStringLiteral("banco de dados"),
                QStringLiteral("\"%1\" é de uma versão mais nova do Velmora (esquema %2; esta versão usa o "
                               "esquema %3)")
                    .arg(native(userFile))
                    .arg(versionBefore)
                    .arg(DatabaseSchema::schemaVersion)));
            co_return 1;
        }
        print(passed(QStringLiteral("banco de dados"),
            QStringLiteral("cópia de %1 (esquema %2)").arg(native(userFile)).arg(versionBefore)));
    } else {
        print(passed(QStringLiteral("banco de dados"), QStringLiteral("novo, sem dados do usuário")));
    }

    // Opening runs the checks of start-up: integrity of an existing file, the copy before an
    // upgrade, then creation or upgrade of the schema.
    std::unique_ptr<AppDatabase> database;
    try {
        auto opening = DatabaseBootstrap::open(folder.path());
        database = co_await std::move(opening);
        QFuture<int> reading
            = database->run([](Connection &c) { return DatabaseSchema::userVersion(c.db()); });
        const int version = co_await reading;
        print(passed(QStringLiteral("migrações"),
            versionBefore == 0 || versionBefore == version
                ? QStringLiteral("esquema %1").arg(version)
                : QStringLiteral("esquema %1 → %2").arg(versionBefore).arg(version)));
    } catch (...) {
        print(failed(QStringLiteral("migrações"), Diagnostics::messageOf(std::current_exception())));
        co_return 1;
    }

    QString integrity;
    try {
        QFuture<QString> checking = database->run([](Connection &c) {
            QStringList rows;
            c.query(QStringLiteral("PRAGMA integrity_check"), {}, [&](SQLite::Statement &row) {
                rows << QString::fromStdString(row.getColumn(0).getString());
            });
            return rows.join(QStringLiteral("; "));
        });
        integrity = co_await checking;
    } catch (...) {
        integrity = Diagnostics::messageOf(std::current_exception());
    }
    if (integrity != QStringLiteral("ok")) {
        print(failed(QStringLiteral("verificação de integridade"), integrity));
        co_return 1;
    }
    print(passed(QStringLiteral("verificação de integridade"), QStringLiteral("ok")));

    try {
        PdfFonts::load();
        print(passed(QStringLiteral("fontes dos documentos"), native(PdfFonts::fontsDirectory())));
    } catch (...) {
        print(failed(QStringLiteral("fontes dos documentos"),
            QStringLiteral("%1 (procuradas em %2)")
                .arg(Diagnostics::messageOf(std::current_exception()), native(PdfFonts::fontsDirectory()))));
        co_return 1;
    }

    if (const QString missing = missingQtTranslation(); !missing.isEmpty()) {
        print(failed(QStringLiteral("traduções do Qt"), missing));
        co_return 1;
    }
    print(passed(
        QStringLiteral("traduções do Qt"), native(QLibraryInfo::path(QLibraryInfo::TranslationsPath))));

    auto loading = loadMainWindow(database.get(), QDir(folder.path()).filePath(QStringLiteral("tema.txt")));
    const std::optional<QString> windowFailure = co_await std::move(loading);
    database->close();
    if (windowFailure) {
        print(failed(QStringLiteral("janela principal"), *windowFailure));
        co_return 1;
    }
    print(passed(QStringLiteral("janela principal"), QStringLiteral("tela inicial carregada (offscreen)")));
    co_return 0;
}

struct Outcome
{
    QEventLoop loop;
    int code = 1;
    bool done = false;
};

QCoro::Task<> runInto(Outcome *outcome, Print print)
{
    auto running = steps(std::move(print));
    outcome->code = co_await std::move(running);
    outcome->done = true;
    outcome->loop.quit();
}

} // namespace

int run(const std::function<void(const QString &line)> &print)
{
    Outcome outcome;
    // Every step catches its own failures: a task that threw would never finish here.
    auto task = runInto(&outcome, print);
    if (!outcome.done)
        outcome.loop.exec();
    print(outcome.code == 0 ? QStringLiteral("Autoteste concluído: tudo certo.")
                            : QStringLiteral("Autoteste falhou."));
    return outcome.code;
}

} // namespace SelfTest
