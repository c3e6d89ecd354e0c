// The document preview with a 240-page PDF (a batch of 60 notes of 12 instalments, three to a page)
// in a window, on an X server (Material draws through OpenGL):
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/preview_scroll_bench
//
// Each iteration pushes the preview page in a 1280 x 800 window, waits for the first page to be
// drawn, then scrolls from the first page to the last by <px per step> every 16 ms, as a fast wheel
// (400) or a dragged scroll bar (2600, two pages per step) would. The window draws a frame for every
// step, so the gaps between frames show how long the window's thread was kept from drawing.
//
// Counters:
//   open_ms                  push to the first page drawn
//   open_longest_frame_ms    the longest gap between two frames while opening
//   scroll_longest_frame_ms  the longest gap between two frames while scrolling
//   scroll_p99_frame_ms      the 99th percentile of those gaps
//   scroll_gaps_over_50ms    how many of them were longer than 50 ms
//   scroll_frames            frames drawn while scrolling
//   pages_drawn              pages holding their picture at the end (the others wait to be seen)
//   peak_rss_kB              the process's peak resident memory so far
//
// VELMORA_SCREENSHOTS_DIR keeps a picture of the window once opened and at the end of the scroll.

#include "app/velmora_application.h"
#include "core/platform/process_setup.h"
#include "core/widgets/document_source.h"
#include "core/widgets/page_registry.h"
#include "features/promissory_notes/data/promissory_note_pdf_service.h"
#include "peak_memory.h"
#include "window_support.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJSValue>
#include <QMutex>
#include <QMutexLocker>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

// 60 notes of 12 instalments, laid out as the batch preview shows them: 240 pages.
QByteArray batchPdf()
{
    static const QByteArray pdf = [] {
        PromissoryNotePdfService::Content content;
        Empresa company;
        company.razaoSocial = QStringLiteral("Oficina Aurora Serviços Elétricos Ltda");
        company.documento = OptText(QStringLiteral("11222333000181"));
        company.cidade = OptText(QStringLiteral("Olinda"));
        company.uf = OptText(QStringLiteral("PE"));
        content.company = company;
        for (int n = 1; n <= 60; ++n) {
            PromissoryNotePdfService::Note note;
            note.note.numero = n;
            note.note.emitente = QStringLiteral("Cliente %1 da Silva Nogueira").arg(n);
            note.note.beneficiario = company.razaoSocial;
            note.note.quantidadeParcelas = 12;
            note.note.observacoes = OptText(QStringLiteral("Compra de móveis planejados"));
            note.client.nome = note.note.emitente;
            note.client.documento = OptText(QString::number(12345678900LL + n));
            note.client.cidade = OptText(QStringLiteral("Recife"));
            note.client.uf = OptText(QStringLiteral("PE"));
            for (int i = 1; i <= 12; ++i) {
                NotaPromissoriaParcela installment;
                installment.numeroParcela = i;
                installment.valorCentavos = 102880 + n;
                installment.vencimento = QDateTime(QDate(2025, 4, 14).addMonths(i - 1), QTime(0, 0));
                note.installments.push_back(installment);
            }
            content.notes.push_back(std::move(note));
        }
        return PromissoryNotePdfService::renderBatch(content);
    }();
    return pdf;
}

class ReadySource : public DocumentSource
{
public:
    using DocumentSource::DocumentSource;
    QCoro::Task<QByteArray> generate() override { co_return batchPdf(); }
};

double largest(const std::vector<double> &values)
{
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

double percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(fraction * double(values.size())))];
}

const char *const kWindow = R"(
import QtQuick
import QtQuick.Controls

ApplicationWindow {
    width: 1280
    height: 800
    visible: true

    StackView {
        objectName: "stack"
        anchors.fill: parent
    }
}
)";

void PreviewScroll(benchmark::State &state)
{
    const qreal step = qreal(state.range(0));
    batchPdf();
    QQmlApplicationEngine engine;
    VelmoraApplication::prepareEngine(engine);
    engine.loadData(kWindow);
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    if (!window) {
        state.SkipWithError("the window did not load");
        return;
    }
    QObject *stack = window->findChild<QObject *>(QStringLiteral("stack"));
    FrameLog frames(window);
    ReadySource source;
    const QUrl page = PageRegistry().url(QStringLiteral("PdfDocumentPreviewPage"));

    double openMs = 0, openLongest = 0, scrollLongest = 0, scrollP99 = 0, scrollFrames = 0, drawn = 0;
    double over50 = 0;
    for (auto _ : state) {
        QJSValue view = engine.newQObject(stack);
        const qint64 pushed = frames.now();
        view.property(QStringLiteral("push"))
            .callWithInstance(view,
                {QJSValue(page.toString()),
                    engine.toScriptValue(
                        QVariantMap{{QStringLiteral("title"), QStringLiteral("Visualizar promissórias")},
                            {QStringLiteral("fileName"), QStringLiteral("notas-promissorias.pdf")},
                            {QStringLiteral("source"), QVariant::fromValue<QObject *>(&source)}})});
        QQuickItem *current = stack->property("currentItem").value<QQuickItem *>();
        QObject *controller = current->property("controller").value<QObject *>();
        // The first page is drawn: the document is loaded, the page has its picture and a frame
        // showed it.
        const bool opened = waitUntil([&] {
            if (controller->property("pageCount").toInt() == 0)
                return false;
            const auto pages = itemsNamed(current, QStringLiteral("previewPage"));
            return !pages.isEmpty() && pages.front()->property("rendered").toBool();
        });
        const qint64 shown = frames.now();
        waitUntil([&] { return !frames.times().empty() && frames.times().back() > shown; }, 1000);
        if (!opened) {
            state.SkipWithError("the preview did not open");
            return;
        }
        openMs = double(frames.times().back() - pushed) / 1e6;
        openLongest = largest(frames.gaps(pushed));
        keepPicture(window, QStringLiteral("preview-opened-%1").arg(state.range(0)));

        QObject *flickable = itemsNamed(current, QStringLiteral("previewPages"))
                                 .value(0)
                                 ->property("contentItem")
                                 .value<QObject *>();
        const qint64 started = frames.now();
        bool ended = false;
        QTimer ticks;
        ticks.setTimerType(Qt::PreciseTimer);
        QObject::connect(&ticks, &QTimer::timeout, [&] {
            const qreal end
                = flickable->property("contentHeight").toReal() - flickable->property("height").toReal();
            const qreal y = std::min(flickable->property("contentY").toReal() + step, end);
            flickable->setProperty("contentY", y);
            ended = y >= end;
        });
        ticks.start(16);
        waitUntil([&] { return ended; }, 600000);
        ticks.stop();
        // The last step's frame.
        const qint64 last = frames.now();
        waitUntil([&] { return !frames.times().empty() && frames.times().back() > last; }, 1000);
        const std::vector<double> gaps = frames.gaps(started);
        // The last pages, once drawn.
        waitUntil(
            [&] {
                const auto pages = itemsNamed(current, QStringLiteral("previewPage"));
                return std::all_of(pages.begin(), pages.end(),
                    [](QQuickItem *p) { return p->property("rendered").toBool(); });
            },
            5000);
        keepPicture(window, QStringLiteral("preview-scrolled-%1").arg(state.range(0)));
        scrollLongest = largest(gaps);
        scrollP99 = percentile(gaps, 0.99);
        scrollFrames = double(gaps.size());
        over50 = double(std::count_if(gaps.begin(), gaps.end(), [](double gap) { return gap > 50; }));
        drawn = 0;
        for (QQuickItem *item : itemsNamed(current, QStringLiteral("previewPage")))
            drawn += item->property("rendered").toBool() ? 1 : 0;

        view.property(QStringLiteral("pop")).callWithInstance(view, {QJSValue(QJSValue::NullValue)});
        waitUntil([&] { return !stack->property("busy").toBool() && stack->property("depth").toInt() == 0; });
        frames.clear();
    }
    state.counters["open_ms"] = openMs;
    state.counters["open_longest_frame_ms"] = openLongest;
    state.counters["scroll_longest_frame_ms"] = scrollLongest;
    state.counters["scroll_p99_frame_ms"] = scrollP99;
    state.counters["scroll_frames"] = scrollFrames;
    state.counters["scroll_gaps_over_50ms"] = over50;
    state.counters["pages_drawn"] = drawn;
    state.counters["peak_rss_kB"] = peakMemoryKb();
}
BENCHMARK(PreviewScroll)->Arg(400)->Arg(2600)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    ProcessSetup::initialise(); // as the application does
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr,
            "preview_scroll_bench needs an X server: xvfb-run -a -s \"-screen 0 1920x1080x24\" %s\n",
            argv[0]);
        return 1;
    }
    QGuiApplication app(argc, argv);
    VelmoraApplication::configure(app);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
