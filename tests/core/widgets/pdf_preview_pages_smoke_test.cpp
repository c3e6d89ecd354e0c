/*
 * Opens the PDF preview pages in the real application window and checks what they show for a
 * stored quote, a source that fails, a slow source and the Escape key. Each test pushes a page by
 * name over the dashboard with its properties, then runs the event loop until the page reaches the
 * expected state. Items are looked up by object name inside the current page, and the page's
 * controller gives the loading state and page count. Document sources live on the test's stack and
 * are passed as plain pointers, so those tests finish by going back before the source is
 * destroyed.
 */
#include "app/service_registry.h"
#include "app/velmora_application.h"
#include "core/database/app_database.h"
#include "core/database/connection.h"
#include "core/widgets/pdf_preview_controller.h"
#include "features/quotes/data/quotes_repository.h"
#include "features/quotes/presentation/quote_pdf_source.h"
#include "support/app_window_fixture.h"
#include "support/async_wait.h"
#include "support/fake_document_source.h"

#include <QBuffer>
#include <QCoroFuture>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QPromise>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The writer starts on its first page, so the single newPage call between the two drawings gives
// exactly two pages.
QByteArray twoPagePdf()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    QPainter painter(&writer);
    painter.drawText(QPointF(200, 200), QStringLiteral("Recibo"));
    writer.newPage();
    painter.drawText(QPointF(200, 200), QStringLiteral("Continuação"));
    // Ending the painter completes the PDF in the buffer; without it the bytes would be returned
    // before the document is finished.
    painter.end();
    return bytes;
}

// Whether the item exists and is visible on screen (its ancestors included).
bool shown(const QQuickItem *item)
{
    // A null item counts as not shown, so a negative check also passes when the page has no such
    // item.
    return item && item->isVisible();
}

} // namespace

// The application window over a real database, with a preview page pushed over the home screen.
// Any QML warning or error fails the test.
class PdfPreviewPagesTest : public AppWindowFixture
{
protected:
    void SetUp() override
    {
        // Set before the base fixture and the window start, so that whatever reads it during
        // startup gets this test's folder.
        qputenv("VELMORA_DOCUMENTS_DIR", documentsDir().toUtf8());
        AppWindowFixture::SetUp();
        loadWindow();
        // A fatal failure in SetUp keeps the test body from running against a window that did not
        // load.
        ASSERT_FALSE(m_engine->rootObjects().isEmpty());
        // Tests count on starting at depth 1, so that a pushed page makes the depth 2.
        ASSERT_TRUE(
            spinUntil([&] { return depth() == 1 && currentName() == QStringLiteral("DashboardPage"); }, 400));
    }

    void TearDown() override
    {
        // Undone in the reverse order of SetUp; the variable belongs to the whole process and
        // would otherwise reach later tests.
        AppWindowFixture::TearDown();
        qunsetenv("VELMORA_DOCUMENTS_DIR");
    }

    QQuickItem *current() const { return currentPage(); }
    QString currentName() const { return currentPageName(); }

    // Items of the current page only.
    QList<QQuickItem *> named(const QString &name) const
    {
        return current() ? itemsNamed(name, current()) : QList<QQuickItem *>();
    }
    // Gives null for no match and also for several, so a duplicated item fails a test just as a
    // missing one does.
    QQuickItem *one(const QString &name) const
    {
        const auto items = named(name);
        return items.size() == 1 ? items.front() : nullptr;
    }

    // Needs a current page; the result is null when its property holds no controller of this type.
    PdfPreviewController *controller() const
    {
        return current()->property("controller").value<PdfPreviewController *>();
    }

    void goBack()
    {
        // A fatal assertion here only leaves this helper, not the calling test, which is why the
        // tests call it as their last step.
        QQuickItem *back = one(QStringLiteral("previewBack"));
        ASSERT_NE(back, nullptr);
        QMetaObject::invokeMethod(back, "clicked");
        // Depth alone is not enough: the navigator must also have finished its transition before
        // the test ends.
        ASSERT_TRUE(spinUntil([&] { return depth() == 1 && !navigator()->property("busy").toBool(); }));
        EXPECT_EQ(currentName(), QStringLiteral("DashboardPage"));
    }

    qint64 storedQuote()
    {
        const qint64 client = awaitFuture(database().run([](Connection &c) {
            c.execute(QStringLiteral("INSERT INTO clientes (nome) VALUES (?)"),
                {QStringLiteral("Beatriz Nogueira")});
            // Read in the same job and on the same connection as the insert, so it is the id of
            // this client.
            return qint64(c.db().getLastInsertRowid());
        }));
        QuoteDraft draft;
        draft.clientId = client;
        draft.issueDate = QDateTime::currentDateTime();
        draft.validUntil = draft.issueDate.addDays(7);
        draft.status = QStringLiteral("rascunho");
        draft.discountType = QStringLiteral("valor");
        draft.surchargeType = QStringLiteral("valor");
        draft.items.append({QStringLiteral("Instalação elétrica"), 1000, 25000});
        QuotesRepository repository(database());
        return awaitFuture(repository.save(draft));
    }
};

TEST_F(PdfPreviewPagesTest, AStoredQuoteIsShownWithItsActions)
{
    QuotePdfSource quote(m_registry->quotePdfService(), storedQuote());
    push(QStringLiteral("PdfDocumentPreviewPage"),
        {{QStringLiteral("title"), QStringLiteral("Visualizar orçamento")},
            {QStringLiteral("fileName"), QStringLiteral("orcamento-000001.pdf")},
            {QStringLiteral("source"), QVariant::fromValue<QObject *>(&quote)}});
    PdfPreviewController *preview = controller();
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(spinUntil([&] { return !preview->loading(); }));

    EXPECT_FALSE(preview->failed());
    EXPECT_EQ(preview->title(), QStringLiteral("Visualizar orçamento"));
    EXPECT_EQ(preview->fileName(), QStringLiteral("orcamento-000001.pdf"));
    ASSERT_GE(preview->pageCount(), 1);
    // There must be one item for each page the controller counts, not merely some items.
    EXPECT_EQ(named(QStringLiteral("previewPage")).size(), preview->pageCount());
    // The picture of the first sheet comes from the renderer's thread, and the window shows it:
    // the quote's title is dark ink on the white sheet.
    QQuickItem *sheet = named(QStringLiteral("previewPage")).value(0);
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(spinUntil([&] { return sheet->property("rendered").toBool(); }));
    // The condition is never true, so this runs to its limit and gives the window time to draw the
    // finished picture.
    spinUntil([] { return false; }, 5);
    // The top quarter of the sheet in scene coordinates, which match the pixels of the grab at a
    // device pixel ratio of 1.
    const QRectF area = sheet->mapRectToScene(QRectF(0, 0, sheet->width(), sheet->height() / 4));
    const QImage shot = window()->grabWindow().copy(area.toRect());
    // White has a grey value of 255 and black 0, so the limit of 100 counts dark text and leaves
    // out the paper.
    int ink = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            ink += qGray(shot.pixel(x, y)) < 100 ? 1 : 0;
    EXPECT_GT(ink, 100);
    EXPECT_TRUE(shown(one(QStringLiteral("previewPages"))));
    EXPECT_FALSE(shown(one(QStringLiteral("previewError"))));
    EXPECT_FALSE(shown(one(QStringLiteral("previewBusy"))));
    ASSERT_TRUE(shown(one(QStringLiteral("previewPrint"))));
    EXPECT_TRUE(one(QStringLiteral("previewPrint"))->isEnabled());
    EXPECT_TRUE(one(QStringLiteral("previewShare"))->isEnabled());
    goBack();
}

// The source fails (there is no such quote): the error takes the place of the pages, the snack-bar
// tells why, and the page stays until the user goes back.
TEST_F(PdfPreviewPagesTest, AFailingSourceShowsTheErrorAndTheScreenStaysOpen)
{
    QuotePdfSource missing(m_registry->quotePdfService(), 999);
    push(QStringLiteral("PdfDocumentPreviewPage"),
        {{QStringLiteral("title"), QStringLiteral("Visualizar orçamento")},
            {QStringLiteral("fileName"), QStringLiteral("orcamento-000999.pdf")},
            {QStringLiteral("source"), QVariant::fromValue<QObject *>(&missing)}});
    PdfPreviewController *preview = controller();
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(spinUntil([&] { return !preview->loading(); }));

    EXPECT_TRUE(preview->failed());
    QQuickItem *error = one(QStringLiteral("previewError"));
    ASSERT_TRUE(shown(error));
    EXPECT_EQ(error->property("text").toString(), QStringLiteral("Não foi possível gerar o documento."));
    EXPECT_FALSE(shown(one(QStringLiteral("previewPages"))));
    EXPECT_TRUE(named(QStringLiteral("previewPage")).isEmpty());
    // The share button must still exist here, only disabled, since there is no document to hand
    // on.
    EXPECT_FALSE(one(QStringLiteral("previewShare"))->isEnabled());
    // The snack bar belongs to the window, not to the page, so the page-only lookup would not find
    // it.
    QObject *snackBar = window()->findChild<QObject *>(QStringLiteral("snackBar"));
    ASSERT_NE(snackBar, nullptr);
    EXPECT_TRUE(spinUntil(
        [&] { return window()->findChild<QQuickItem *>(QStringLiteral("snackBarBody"))->isVisible(); }));
    EXPECT_EQ(snackBar->property("text").toString(), QStringLiteral("Orçamento não encontrado."));
    // Depth 2 is the dashboard plus the failed preview.
    EXPECT_EQ(depth(), 2);
    goBack();
}

// A receipt whose source takes long keeps the progress indicator until it completes; without
// printing support only the share action is offered.
TEST_F(PdfPreviewPagesTest, AReceiptFromASlowSourceWithoutPrinting)
{
    // The test holds the promise, so it decides when the document arrives.
    QPromise<QByteArray> slow;
    FakeDocumentSource receipt([future = slow.future()]() -> QCoro::Task<QByteArray> {
        // A lambda's captures live in the lambda object, not in the coroutine's frame; the local
        // copy keeps the future valid across the suspension.
        auto pending = future;
        co_return co_await pending;
    });
    push(QStringLiteral("ReceiptPdfPreviewPage"),
        {{QStringLiteral("fileName"), QStringLiteral("recibo-000007.pdf")},
            {QStringLiteral("source"), QVariant::fromValue<QObject *>(&receipt)}});
    PdfPreviewController *preview = controller();
    ASSERT_NE(preview, nullptr);
    // No title was passed to this page, so the text comes from the page itself.
    EXPECT_EQ(preview->title(), QStringLiteral("Visualizar recibo"));
    EXPECT_EQ(preview->fileName(), QStringLiteral("recibo-000007.pdf"));
    EXPECT_EQ(preview->source(), &receipt);
    EXPECT_EQ(receipt.calls, 1) << "the source runs once when the screen opens";
    preview->setPrintAvailable(false);
    // The promise has not been started, so these turns give the page a chance to leave its busy
    // state wrongly.
    for (int turn = 0; turn < 20; ++turn)
        QCoreApplication::processEvents();
    EXPECT_TRUE(shown(one(QStringLiteral("previewBusy"))));
    EXPECT_FALSE(shown(one(QStringLiteral("previewError"))));
    EXPECT_TRUE(named(QStringLiteral("previewPage")).isEmpty());

    // The result goes in before finish, because a finished future takes no more results; finishing
    // lets the waiting source continue.
    slow.start();
    slow.addResult(twoPagePdf());
    slow.finish();
    ASSERT_TRUE(spinUntil([&] { return named(QStringLiteral("previewPage")).size() == 2; }));
    EXPECT_FALSE(shown(one(QStringLiteral("previewBusy"))));
    EXPECT_FALSE(shown(one(QStringLiteral("previewPrint"))));
    EXPECT_TRUE(shown(one(QStringLiteral("previewShare"))));
    goBack();
}

// Esc closes an open dialog first and leaves the screen; with nothing open it goes back.
TEST_F(PdfPreviewPagesTest, EscClosesTheDialogThenGoesBack)
{
    // No source is given: this test needs only the dialog and the navigation.
    push(QStringLiteral("ReceiptPdfPreviewPage"),
        {{QStringLiteral("fileName"), QStringLiteral("recibo-000007.pdf")}});
    QObject *saved = current()->findChild<QObject *>(QStringLiteral("previewSavedDialog"));
    ASSERT_NE(saved, nullptr);
    QMetaObject::invokeMethod(saved, "open");
    // A popup reports opened only after its enter transition, so the key is not pressed halfway
    // through.
    ASSERT_TRUE(spinUntil([&] { return saved->property("opened").toBool(); }));

    press(Qt::Key_Escape);
    // The popup stays visible during its exit transition; waiting for the end keeps the second
    // Escape from reaching it.
    ASSERT_TRUE(spinUntil([&] { return !saved->property("visible").toBool(); }));
    EXPECT_EQ(depth(), 2);
    EXPECT_EQ(currentName(), QStringLiteral("ReceiptPdfPreviewPage"));

    press(Qt::Key_Escape);
    ASSERT_TRUE(spinUntil([&] { return depth() == 1 && !navigator()->property("busy").toBool(); }));
    EXPECT_EQ(currentName(), QStringLiteral("DashboardPage"));
}
