/*
 * Checks the PDF preview from the source that makes the bytes to the pages shown, saved or
 * printed, and the renderer that draws single pages. Sources are coroutines that give bytes, fail,
 * or wait for a promise the test fulfils, which lets a test replace or destroy either side while a
 * document is being made. Dialogs and the folder opener are replaced by functions, so nothing
 * waits for a user. Loading and drawing finish through the event loop and are waited for; sharing
 * and printing are checked as soon as the call returns.
 */
#include "core/errors.h"
#include "core/widgets/pdf_page_renderer.h"
#include "core/widgets/pdf_preview_controller.h"
#include "support/async_wait.h"
#include "support/fake_document_source.h"
#include "support/qt_printers.h"

#include <QBuffer>
#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QPrinter>
#include <QPromise>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// A small A4 PDF with `pages` pages, each with its number written on it.
QByteArray smallPdf(int pages)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter(&writer);
    // A QPdfWriter starts with its first page open, so three pages take two calls of newPage.
    for (int page = 1; page <= pages; ++page) {
        if (page > 1)
            writer.newPage();
        painter.drawText(QPointF(200, 200), QStringLiteral("Página %1").arg(page));
    }
    // Ending the painter completes the PDF in the buffer; bytes copied before that would be an
    // unfinished file.
    painter.end();
    return bytes;
}

using Source = std::unique_ptr<FakeDocumentSource>;

Source giving(QByteArray bytes)
{
    // The bytes are captured by value because the coroutine runs after this function has returned.
    return std::make_unique<FakeDocumentSource>([bytes]() -> QCoro::Task<QByteArray> { co_return bytes; });
}

Source failing()
{
    // An ordinary exception: the controller shows its text after a sentence of its own, unlike the
    // StateException below, whose message is shown alone.
    return std::make_unique<FakeDocumentSource>([]() -> QCoro::Task<QByteArray> {
        throw std::runtime_error("disk I/O error");
        // Never reached, but it makes the lambda a coroutine. The exception is then stored in the
        // task and comes out where the task is awaited, not from the call itself.
        co_return QByteArray();
    });
}

// A source failing with a message written for the user.
Source refusing(const QString &message)
{
    return std::make_unique<FakeDocumentSource>([message]() -> QCoro::Task<QByteArray> {
        throw StateException(message);
        co_return QByteArray();
    });
}

// A source that completes when the test fulfils the promise.
Source waitingFor(QFuture<QByteArray> future)
{
    return std::make_unique<FakeDocumentSource>([future]() -> QCoro::Task<QByteArray> {
        // Captures belong to the lambda object and not to the coroutine, so the future is copied
        // into the coroutine before it suspends. One test destroys the source during the wait, and
        // a captured future would be gone with it.
        auto pending = future;
        co_return co_await pending;
    });
}

// Tells only that loading has ended, well or badly; callers check failed() or the page count
// themselves.
bool loaded(const PdfPreviewController &controller)
{
    return spinUntil([&] { return !controller.loading(); });
}

} // namespace

// Gives each test its own temporary directory and points the application's documents folder into
// it, so nothing is written to the user's real folder.
class PdfPreviewControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Set before the test body runs, so a controller made there proposes paths inside the
        // temporary directory.
        qputenv("VELMORA_DOCUMENTS_DIR", documentsDir().toUtf8());
        QDir().mkpath(documentsDir());
    }
    // The environment belongs to the whole process, so the variable is removed before another test
    // starts.
    void TearDown() override { qunsetenv("VELMORA_DOCUMENTS_DIR"); }

    QString documentsDir() const { return QDir(m_dir.path()).filePath(QStringLiteral("Documentos")); }
    QString path(const QString &name) const { return QDir(m_dir.path()).filePath(name); }

    QTemporaryDir m_dir;
};

TEST_F(PdfPreviewControllerTest, ASucceedingSourceShowsEveryPage)
{
    const QByteArray pdf = smallPdf(3);
    PdfPreviewController controller;
    QSignalSpy state(&controller, &PdfPreviewController::stateChanged);
    const auto source = giving(pdf);
    // The controller gets a bare pointer and ownership stays with the test. Declared after the
    // controller, the source is destroyed first, and the controller has to cope with that.
    controller.setSource(source.get());
    ASSERT_TRUE(loaded(controller));

    EXPECT_FALSE(controller.failed());
    EXPECT_EQ(controller.pageCount(), 3);
    EXPECT_EQ(controller.bytes(), pdf);
    EXPECT_GE(state.count(), 2); // loading, then loaded
}

// Whatever goes wrong, the preview shows the failure and no page, and the user reads why (the
// source's own message when it has one for the user); it can be closed as usual.
TEST_F(PdfPreviewControllerTest, AFailingSourceLeavesNoPagesAndSaysWhy)
{
    // The messages are the complete list expected from actionFailed. Having no source counts as a
    // failure too, but there is nothing to tell the user.
    const struct
    {
        const char *name;
        Source source;
        QStringList messages;
    } cases[] = {
        {"refuses", refusing(QStringLiteral("Recibo não encontrado.")), {"Recibo não encontrado."}},
        {"throws", failing(), {"Não foi possível gerar o PDF: disk I/O error"}},
        {"not a PDF", giving(QByteArrayLiteral("isto não é um PDF")),
            {"Não foi possível abrir o PDF gerado."}},
        {"no bytes", giving(QByteArray()), {"Não foi possível abrir o PDF gerado."}},
        {"no source", nullptr, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PdfPreviewController controller;
        QSignalSpy failed(&controller, &PdfPreviewController::actionFailed);
        // A good document comes first, so the zero page counts below prove that the old pages were
        // removed and not just that none were loaded.
        const auto shown = giving(smallPdf(2));
        controller.setSource(shown.get());
        ASSERT_TRUE(loaded(controller));
        ASSERT_EQ(controller.pageCount(), 2);
        EXPECT_EQ(failed.count(), 0);

        controller.setSource(c.source.get());
        ASSERT_TRUE(loaded(controller));
        EXPECT_TRUE(controller.failed());
        EXPECT_EQ(controller.pageCount(), 0);
        EXPECT_EQ(controller.document()->pageCount(), 0);
        QStringList messages;
        for (const QList<QVariant> &signal : failed)
            messages << signal.at(0).toString();
        EXPECT_EQ(messages, c.messages);
    }
}

TEST_F(PdfPreviewControllerTest, ASlowSourceKeepsLoadingUntilItCompletes)
{
    // Two promises, so that the replaced source can answer first while the current one is still
    // waiting.
    QPromise<QByteArray> slow;
    QPromise<QByteArray> replaced;
    PdfPreviewController controller;

    const auto replacedSource = waitingFor(replaced.future());
    controller.setSource(replacedSource.get());
    const auto slowSource = waitingFor(slow.future());
    controller.setSource(slowSource.get());
    replaced.start();
    replaced.addResult(smallPdf(5));
    replaced.finish();
    // Gives the replaced source's result time to arrive; there is no state change to wait for,
    // since the right outcome is that nothing happens.
    for (int turn = 0; turn < 20; ++turn)
        QCoreApplication::processEvents();
    // The replaced source's document is never shown.
    EXPECT_TRUE(controller.loading());
    EXPECT_EQ(controller.pageCount(), 0);

    slow.start();
    slow.addResult(smallPdf(1));
    slow.finish();
    ASSERT_TRUE(loaded(controller));
    EXPECT_FALSE(controller.failed());
    EXPECT_EQ(controller.pageCount(), 1);
}

TEST_F(PdfPreviewControllerTest, AControllerDestroyedWhileLoadingIgnoresTheResult)
{
    QPromise<QByteArray> slow;
    bool sourceDone = false;
    auto controller = std::make_unique<PdfPreviewController>();
    // The body uses the captured reference again after its wait, so this source has to stay alive
    // until the promise is fulfilled. Only the controller is destroyed early.
    FakeDocumentSource source([future = slow.future(), &sourceDone]() -> QCoro::Task<QByteArray> {
        auto pending = future;
        QByteArray bytes = co_await pending;
        sourceDone = true;
        co_return bytes;
    });
    controller->setSource(&source);
    controller.reset();
    slow.start();
    slow.addResult(smallPdf(1));
    slow.finish();
    // The source runs to its end and the preview's continuation returns without its controller.
    EXPECT_TRUE(spinUntil([&] { return sourceDone; }));
}

// Inside QML the page's properties are set one by one: the source runs once, when the page is
// complete, not for each property on the way.
TEST_F(PdfPreviewControllerTest, InsideQmlTheSourceRunsOnceWhenThePageIsComplete)
{
    const auto first = giving(smallPdf(1));
    const auto second = giving(smallPdf(2));
    PdfPreviewController controller;
    // classBegin and componentComplete are the calls the QML engine makes around the setting of an
    // object's properties. Between them the source is only remembered.
    controller.classBegin();
    controller.setSource(first.get());
    controller.setSource(second.get());
    EXPECT_FALSE(controller.loading());
    EXPECT_EQ(first->calls + second->calls, 0);

    controller.componentComplete();
    ASSERT_TRUE(loaded(controller));
    // The first source was replaced before completion, so it must not run at all, not even to have
    // its result thrown away.
    EXPECT_EQ(first->calls, 0);
    EXPECT_EQ(second->calls, 1);
    EXPECT_EQ(controller.pageCount(), 2);
}

// The source goes away (its screen closed) while its document is being made.
TEST_F(PdfPreviewControllerTest, ASourceDestroyedWhileLoadingLeavesTheOperationToFinish)
{
    QPromise<QByteArray> slow;
    auto source = waitingFor(slow.future());
    PdfPreviewController controller;
    controller.setSource(source.get());
    // The controller lets go of the pointer by itself, with no call to setSource. The document
    // already on its way is still shown, unlike that of a source that was replaced.
    source.reset();
    EXPECT_EQ(controller.source(), nullptr);
    slow.start();
    slow.addResult(smallPdf(1));
    slow.finish();
    ASSERT_TRUE(loaded(controller));
    EXPECT_EQ(controller.pageCount(), 1);
}

TEST_F(PdfPreviewControllerTest, ShareSavesTheBytesWhereTheUserChose)
{
    const QByteArray pdf = smallPdf(2);
    PdfPreviewController controller;
    controller.setFileName(QStringLiteral("orcamento-000007.pdf"));
    const auto source = giving(pdf);
    controller.setSource(source.get());
    ASSERT_TRUE(loaded(controller));

    QString proposed;
    const QString chosen = path(QStringLiteral("outra/orcamento-000007.pdf"));
    // The folder is made beforehand because sharing doesn't create missing folders, as the next
    // test shows.
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("outra"))));
    // Stands where the save dialog would: it receives the proposed path and returns the chosen
    // one.
    controller.setSaveDialog([&](const QString &p) {
        proposed = p;
        return chosen;
    });
    QSignalSpy saved(&controller, &PdfPreviewController::saved);
    QSignalSpy failed(&controller, &PdfPreviewController::actionFailed);
    controller.share();

    // The proposal is the documents folder plus the file name, while the file itself goes where
    // the dialog said.
    EXPECT_EQ(proposed, QDir(documentsDir()).filePath(QStringLiteral("orcamento-000007.pdf")));
    ASSERT_EQ(saved.count(), 1);
    EXPECT_EQ(saved.at(0).at(0).toString(), chosen);
    EXPECT_EQ(controller.savedFolder(), path(QStringLiteral("outra")));
    EXPECT_EQ(failed.count(), 0);
    QFile file(chosen);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), pdf);

    QUrl opened;
    // Keeps the test from opening a real file manager and records which folder was asked for.
    controller.setFolderOpener([&](const QUrl &folder) {
        opened = folder;
        return true;
    });
    controller.openSavedFolder();
    EXPECT_EQ(opened, QUrl::fromLocalFile(path(QStringLiteral("outra"))));
}

TEST_F(PdfPreviewControllerTest, ShareCancelledOrUnwritableSavesNothing)
{
    PdfPreviewController controller;
    controller.setFileName(QStringLiteral("recibo-000007.pdf"));
    const auto source = giving(smallPdf(1));
    controller.setSource(source.get());
    ASSERT_TRUE(loaded(controller));
    QSignalSpy saved(&controller, &PdfPreviewController::saved);
    QSignalSpy failed(&controller, &PdfPreviewController::actionFailed);

    // An empty path means the user cancelled, which is neither a failure nor a save.
    controller.setSaveDialog([](const QString &) { return QString(); });
    controller.share();
    EXPECT_EQ(failed.count(), 0);

    // The parent folder doesn't exist, so the file can't be created there.
    const QString unwritable = path(QStringLiteral("não-existe/recibo-000007.pdf"));
    controller.setSaveDialog([&](const QString &) { return unwritable; });
    controller.share();
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed.at(0).at(0).toString(),
        QStringLiteral("Não foi possível salvar o arquivo em %1.").arg(QDir::toNativeSeparators(unwritable)));

    EXPECT_EQ(saved.count(), 0);
    // A failed save must not fall back to the proposed folder.
    EXPECT_TRUE(QDir(documentsDir()).isEmpty());
    EXPECT_TRUE(controller.savedFolder().isEmpty());
}

TEST_F(PdfPreviewControllerTest, PrintingSendsEveryPageUnderTheFileName)
{
    PdfPreviewController controller;
    controller.setFileName(QStringLiteral("recibo-000007.pdf"));
    const QString output = path(QStringLiteral("impresso.pdf"));
    int dialogs = 0;
    bool accept = true;
    // Plays the print dialog: it sees the printer already named, sends the output to a PDF file in
    // place of a real printer, and returns whether the user accepted.
    controller.setPrintDialog([&](QPrinter &printer) {
        ++dialogs;
        EXPECT_EQ(printer.docName(), QStringLiteral("recibo-000007.pdf"));
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(output);
        return accept;
    });

    // Nothing to print while the document is being made or after it failed.
    QPromise<QByteArray> slow;
    const auto pending = waitingFor(slow.future());
    controller.setSource(pending.get());
    // The dialog counter stays at 0 through this call and the one after the failure: without a
    // loaded document the user isn't even asked.
    controller.printDocument();
    const auto broken = failing();
    controller.setSource(broken.get());
    ASSERT_TRUE(loaded(controller));
    controller.printDocument();
    EXPECT_EQ(dialogs, 0);

    const auto document = giving(smallPdf(3));
    controller.setSource(document.get());
    ASSERT_TRUE(loaded(controller));
    // Refusing the dialog counts as asked but must leave no output file, even though the printer
    // has been set up by then.
    accept = false;
    controller.printDocument();
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(QFile::exists(output));

    accept = true;
    controller.printDocument();
    EXPECT_EQ(dialogs, 2);
    QPdfDocument printed;
    ASSERT_EQ(printed.load(output), QPdfDocument::Error::None);
    EXPECT_EQ(printed.pageCount(), 3);
    // The printer's document name ends up as the title of the PDF it writes.
    EXPECT_EQ(
        printed.metaData(QPdfDocument::MetaDataField::Title).toString(), QStringLiteral("recibo-000007.pdf"));
    // The page's text survives as pixels: the printed sheet is not blank.
    const QImage sheet = printed.render(0, QSize(595, 842));
    bool inked = false;
    // Looks for one dark pixel and stops there. The alpha check matters because a fully
    // transparent pixel is stored as black and would pass for ink on an empty page.
    for (int y = 0; y < sheet.height() && !inked; ++y)
        for (int x = 0; x < sheet.width() && !inked; ++x)
            inked = qGray(sheet.pixel(x, y)) < 128 && qAlpha(sheet.pixel(x, y)) > 0;
    EXPECT_TRUE(inked);

    // The source that never answered completes while its controller is still there: left
    // pending, it would resume in a later test with a cancelled future.
    slow.start();
    slow.addResult(QByteArray());
    slow.finish();
    // A few more turns let the coroutine resume and finish while the source and the controller
    // still exist.
    spinUntil([] { return false; }, 3);
}

TEST_F(PdfPreviewControllerTest, WithoutPrintingThePrintActionDoesNothing)
{
    PdfPreviewController controller;
    const auto source = giving(smallPdf(1));
    controller.setSource(source.get());
    ASSERT_TRUE(loaded(controller));
    QSignalSpy availability(&controller, &PdfPreviewController::printAvailableChanged);
    bool asked = false;
    // The single = is meant: it notes that the dialog was asked for and accepts it.
    controller.setPrintDialog([&](QPrinter &) { return asked = true; });
    controller.setPrintAvailable(false);
    controller.printDocument();
    EXPECT_FALSE(controller.printAvailable());
    EXPECT_EQ(availability.count(), 1);
    EXPECT_FALSE(asked);
}

// The renderer behind the page items: pictures come back through `rendered`, drawn on its own
// thread from its own copy of the document.
TEST(PdfPageRendererTest, DrawsEachPageAskedAtItsSizeOnWhitePaper)
{
    // Kept for the whole test, because the reference document below reads from these same bytes.
    const QByteArray bytes = smallPdf(3);
    PdfPageRenderer renderer;
    QSignalSpy rendered(&renderer, &PdfPageRenderer::rendered);
    renderer.setDocument(bytes);
    renderer.request(2, QSize(298, 421));
    renderer.request(0, QSize(120, 170));
    // A page that is not there is answered with no picture.
    renderer.request(7, QSize(120, 170));
    // Each request gets one answer, so the missing page 7 counts as the third.
    ASSERT_TRUE(spinUntil([&] { return rendered.count() == 3; }));

    QPdfDocument reference;
    // QBuffer takes a pointer to non-const bytes; opened read-only, it leaves them unchanged.
    QBuffer buffer(const_cast<QByteArray *>(&bytes));
    buffer.open(QIODevice::ReadOnly);
    reference.load(&buffer);
    // Pictures are filed by page number, so the test doesn't depend on the order in which they
    // come. The signal carries the page, the requested size and the image.
    QMap<int, QImage> pictures;
    for (const QList<QVariant> &signal : rendered) {
        const int page = signal.at(0).toInt();
        const QImage image = signal.at(2).value<QImage>();
        if (!image.isNull()) {
            EXPECT_EQ(image.size(), signal.at(1).toSize()) << page;
        }
        pictures[page] = image;
    }
    EXPECT_TRUE(pictures.value(7).isNull());
    for (const int page : {0, 2}) {
        const QImage picture = pictures.value(page);
        ASSERT_FALSE(picture.isNull()) << page;
        EXPECT_FALSE(picture.hasAlphaChannel()) << "opaque paper";
        // The same pixels as the page drawn straight from the document onto white.
        QImage expected(picture.size(), QImage::Format_RGB32);
        // A rendered page can have a transparent background, so the expected picture needs white
        // under it to match the renderer's opaque paper.
        expected.fill(Qt::white);
        QPainter painter(&expected);
        painter.drawImage(0, 0, reference.render(page, picture.size()));
        painter.end();
        // QImage equality also looks at the format, so both pictures are brought to the same one
        // first.
        EXPECT_EQ(picture.convertToFormat(QImage::Format_RGB32), expected) << page;
    }
    // The buffer was declared after the document and is destroyed before it; closing here stops
    // the document from holding on to a device that is gone.
    reference.close();
}

TEST(PdfPageRendererTest, WithdrawnPagesAndThoseOfAnEarlierDocumentAreNotDelivered)
{
    PdfPageRenderer renderer;
    QSignalSpy rendered(&renderer, &PdfPageRenderer::rendered);
    renderer.setDocument(smallPdf(20));
    // Scrolled past before they were drawn: only the last page is still wanted (one other may be
    // on the drawing board already).
    for (int page = 0; page < 20; ++page)
        renderer.request(page, QSize(600, 848));
    // The requests for pages 0 to 18 are taken back, which leaves page 19 as the one that must
    // arrive.
    for (int page = 0; page < 19; ++page)
        renderer.withdraw(page);
    ASSERT_TRUE(spinUntil([&] {
        return std::any_of(
            rendered.begin(), rendered.end(), [](const QList<QVariant> &s) { return s.at(0).toInt() == 19; });
    }));
    // Waits a little longer, so that pictures delivered by mistake after page 19 are counted too.
    spinUntil([] { return false; }, 10);
    // A few pages may have been drawn before their withdrawal took effect, so the limit is loose,
    // but far below the 20 requested.
    EXPECT_LT(rendered.count(), 5);

    // Asked of the first document, then a second one is shown: only the second one's pages come.
    rendered.clear();
    for (int page = 0; page < 20; ++page)
        renderer.request(page, QSize(300, 424));
    // Changing the document drops the requests still open for the old one, with no withdraw
    // needed.
    renderer.setDocument(smallPdf(2));
    // Both documents have a page 1, so the size tells them apart: 100 by 141 can only come from
    // this request, as the earlier ones asked for 300 by 424.
    renderer.request(1, QSize(100, 141));
    ASSERT_TRUE(spinUntil([&] { return !rendered.isEmpty(); }));
    spinUntil([] { return false; }, 10);
    ASSERT_EQ(rendered.count(), 1);
    EXPECT_EQ(rendered.front().at(0).toInt(), 1);
    EXPECT_EQ(rendered.front().at(1).toSize(), QSize(100, 141));
}
