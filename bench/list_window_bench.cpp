// The lists in the application's window over a register of 3 000 and of 100 000 clients, quotes
// and receipts (and a fifth as many notes), on an X server:
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/list_window_bench
//
// open_<list>_ms   from pushing the list's page (what a click on the home screen does) to the
//                  first frame that shows its rows; open_<list>_settled_ms to the first frame once
//                  the navigator is no longer busy (a page transition holds clicks and keys until
//                  it ends; the window changes pages without one, and the short glide that follows
//                  takes input as it runs).
//                  Each list is opened once per register, as a user's first visit reads it.
// search_<list>_ms from a key typed in the list's search field to the first frame that shows the
//                  rows the new text selects (when they are the rows already shown, the later of
//                  the first frame after the key and their arrival): the mean over the keys of
//                  "silva", then of four Backspaces; search_<list>_max_ms is the slowest of them.
//                  VELMORA_BENCH_VERBOSE=1 prints each key's figures, and for each opening when the
//                  push returned, when the rows arrived and the frames that followed.
// peak_rss_kB      the process's peak resident memory so far.
//
// VELMORA_SCREENSHOTS_DIR keeps a picture of each list once opened and once searched.

#include "app/service_registry.h"
#include "app/velmora_application.h"
#include "core/database/app_database.h"
#include "core/database/database_bootstrap.h"
#include "core/platform/process_setup.h"
#include "core/state/live_list_model.h"
#include "core/widgets/page_registry.h"
#include "large_register.h"
#include "peak_memory.h"
#include "support/async_wait.h"
#include "window_support.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QJSValue>
#include <QQmlApplicationEngine>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

struct ListPage
{
    const char *name; // the counter's name
    const char *page; // the page's name in the page registry
    const char *list; // objectName of its ListView
    const char *search; // objectName of its search field
    const char *provider; // the registry's property holding its list model
};

const ListPage kPages[] = {
    {"clients", "ClientsPage", "clientsList", "clientsSearch", "clientsProvider"},
    {"quotes", "QuotesPage", "quotesList", "quotesSearch", "quotesProvider"},
    {"receipts", "ReceiptsPage", "receiptsList", "receiptsSearch", "receiptsProvider"},
    {"notes", "PromissoryNotesPage", "notesList", "notesSearch", "promissoryNotesProvider"},
};

// Waits for the first frame shown after `after` (a FrameLog::now()); its time, or -1.
qint64 frameAfter(const FrameLog &frames, qint64 after)
{
    qint64 shown = -1;
    waitUntil(
        [&] {
            for (qint64 t : frames.times()) {
                if (t > after) {
                    shown = t;
                    return true;
                }
            }
            return false;
        },
        5000);
    return shown;
}

void ListsInTheWindow(benchmark::State &state)
{
    const int rows = int(state.range(0));
    QTemporaryDir dir;
    LargeRegister::build(QDir(dir.path()).filePath(QStringLiteral("velmora.sqlite")),
        QDateTime::currentSecsSinceEpoch(), {rows, rows, 2, rows, rows / 5});
    std::unique_ptr<AppDatabase> database = awaitTask(DatabaseBootstrap::open(dir.path()));
    ServiceRegistry registry(database.get(), QDir(dir.path()).filePath(QStringLiteral("tema.txt")));
    ServiceRegistry::setInstance(&registry);

    QQmlApplicationEngine engine;
    VelmoraApplication::prepareEngine(engine);
    engine.load(VelmoraApplication::rootUrl());
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    if (!window) {
        state.SkipWithError("the window did not load");
        ServiceRegistry::setInstance(nullptr);
        return;
    }
    window->resize(1280, 800);
    QObject *navigator = window->findChild<QObject *>(QStringLiteral("rootNavigator"));
    const auto settledOn = [&](const QString &name) {
        return waitUntil([&] {
            auto *current = navigator->property("currentItem").value<QQuickItem *>();
            return current && current->objectName() == name && !navigator->property("busy").toBool();
        });
    };
    FrameLog frames(window);
    if (!settledOn(QStringLiteral("DashboardPage"))) {
        state.SkipWithError("the home screen did not open");
        ServiceRegistry::setInstance(nullptr);
        return;
    }

    for (auto _ : state) {
        for (const ListPage &page : kPages) {
            // Open: push as the home screen's buttons do, until a frame shows the list's rows.
            QJSValue stack = engine.newQObject(navigator);
            qint64 deliveredFirst = 0;
            const QMetaObject::Connection firstDelivery = QObject::connect(
                registry.property(page.provider).value<LiveListModel *>(), &LiveListModel::delivered, [&] {
                    if (!deliveredFirst)
                        deliveredFirst = frames.now();
                });
            const qint64 pushed = frames.now();
            stack.property(QStringLiteral("push"))
                .callWithInstance(
                    stack, {QJSValue(PageRegistry().url(QString::fromLatin1(page.page)).toString())});
            const qint64 returned = frames.now();
            // The first frame with the list's rows on screen, while the page slides in, and the
            // first one once the page's opening transition has ended.
            QQuickItem *list = nullptr;
            const bool opened = waitUntil([&] {
                auto *current = navigator->property("currentItem").value<QQuickItem *>();
                if (!current || current->objectName() != QLatin1String(page.page))
                    return false;
                list = itemsNamed(current, QString::fromLatin1(page.list)).value(0);
                return list && list->property("count").toInt() > 0 && list->isVisible();
            });
            const qint64 shown = frameAfter(frames, frames.now());
            const bool settled = waitUntil([&] { return !navigator->property("busy").toBool(); });
            const qint64 still = frameAfter(frames, frames.now());
            QObject::disconnect(firstDelivery);
            if (!opened || !settled || shown < 0 || still < 0) {
                state.SkipWithError((std::string("the list did not open: ") + page.page).c_str());
                break;
            }
            if (qEnvironmentVariableIsSet("VELMORA_BENCH_VERBOSE")) {
                std::fprintf(stderr,
                    "%s %d: opened, push returned after %.1f ms, rows after %.1f ms, frames after", page.name,
                    rows, double(returned - pushed) / 1e6, double(deliveredFirst - pushed) / 1e6);
                for (qint64 t : frames.times()) {
                    if (t > pushed)
                        std::fprintf(stderr, " %.1f", double(t - pushed) / 1e6);
                }
                std::fprintf(stderr, " ms\n");
            }
            state.counters[std::string("open_") + page.name + "_ms"] = double(shown - pushed) / 1e6;
            state.counters[std::string("open_") + page.name + "_settled_ms"] = double(still - pushed) / 1e6;
            keepPicture(
                window, QStringLiteral("window-%1-%2-opened").arg(QLatin1String(page.name)).arg(rows));

            // Search: each key until a frame shows the rows its text selects.
            auto *model = registry.property(page.provider).value<LiveListModel *>();
            auto *current = navigator->property("currentItem").value<QQuickItem *>();
            QQuickItem *field = itemsNamed(current, QString::fromLatin1(page.search)).value(0);
            if (!model || !field) {
                state.SkipWithError((std::string("no search on ") + page.page).c_str());
                break;
            }
            field->forceActiveFocus();
            double total = 0, slowest = 0;
            int keys = 0;
            const QList<int> typed{Qt::Key_S, Qt::Key_I, Qt::Key_L, Qt::Key_V, Qt::Key_A, Qt::Key_Backspace,
                Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_Backspace};
            for (int key : typed) {
                // The time to the first frame after the new rows arrived; when they change nothing
                // (the rows the new text selects are the ones shown), the first frame after both
                // the key and the rows.
                bool delivered = false;
                bool changed = false;
                qint64 deliveredAt = 0;
                const QList<QMetaObject::Connection> watching{
                    QObject::connect(model, &LiveListModel::delivered,
                        [&] {
                            delivered = true;
                            deliveredAt = frames.now();
                        }),
                    QObject::connect(model, &QAbstractItemModel::rowsInserted, [&] { changed = true; }),
                    QObject::connect(model, &QAbstractItemModel::rowsRemoved, [&] { changed = true; }),
                    QObject::connect(model, &QAbstractItemModel::modelReset, [&] { changed = true; }),
                };
                const qint64 pressed = frames.now();
                QTest::keyClick(window, Qt::Key(key));
                const bool arrived = waitUntil([&] { return delivered; }, 10000);
                for (const QMetaObject::Connection &connection : watching)
                    QObject::disconnect(connection);
                const qint64 drawn = changed ? frameAfter(frames, deliveredAt)
                                             : std::max(frameAfter(frames, pressed), deliveredAt);
                if (!arrived || drawn < 0) {
                    state.SkipWithError((std::string("a search did not arrive on ") + page.page).c_str());
                    break;
                }
                const double ms = double(drawn - pressed) / 1e6;
                if (qEnvironmentVariableIsSet("VELMORA_BENCH_VERBOSE")) {
                    std::fprintf(stderr, "%s %d: %s, rows after %.1f ms%s, frame after %.1f ms\n", page.name,
                        rows, qPrintable(model->property("search").toString()),
                        double(deliveredAt - pressed) / 1e6, changed ? "" : " (unchanged)", ms);
                }
                total += ms;
                slowest = std::max(slowest, ms);
                ++keys;
            }
            state.counters[std::string("search_") + page.name + "_ms"] = keys ? total / keys : 0;
            state.counters[std::string("search_") + page.name + "_max_ms"] = slowest;
            keepPicture(
                window, QStringLiteral("window-%1-%2-searched").arg(QLatin1String(page.name)).arg(rows));

            // Back home, the search emptied, outside the measure.
            model->setProperty("search", QString());
            stack.property(QStringLiteral("pop")).callWithInstance(stack, {});
            settledOn(QStringLiteral("DashboardPage"));
            frames.clear();
        }
    }
    state.counters["peak_rss_kB"] = peakMemoryKb();
    engine.clearComponentCache();
    ServiceRegistry::setInstance(nullptr);
}
BENCHMARK(ListsInTheWindow)
    ->Arg(3000)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    ProcessSetup::initialise(); // as the application does
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr,
            "list_window_bench needs an X server: xvfb-run -a -s \"-screen 0 1920x1080x24\" %s\n", argv[0]);
        return 1;
    }
    QApplication app(argc, argv);
    VelmoraApplication::configure(app);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
