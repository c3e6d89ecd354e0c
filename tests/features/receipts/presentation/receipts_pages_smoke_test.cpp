#include "core/database/connection.h"
#include "core/widgets/pdf_preview_controller.h"
#include "features/clients/data/clients_repository.h"
#include "features/receipts/presentation/receipt_form_controller.h"
#include "features/receipts/presentation/receipts_page_controller.h"
#include "support/app_window_fixture.h"
#include "support/picker.h"

#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The receipts list and the receipt form, loaded in the application window over a real database;
// any QML warning fails the test.
class ReceiptsPagesSmokeTest : public AppWindowFixture
{
protected:
    void SetUp() override
    {
        AppWindowFixture::SetUp();
        for (const char *name : {"Ana Souza", "Bruno Lima"}) {
            ClientProfile profile;
            profile.name = QString::fromUtf8(name);
            awaitFuture(m_registry->clientsRepositoryProvider().save(profile));
        }
        loadWindow();
        ASSERT_NE(window(), nullptr) << logged();
        ASSERT_TRUE(settledOn(QStringLiteral("DashboardPage")));
        ASSERT_TRUE(activate());
    }

    bool shown(const char *name) const { return settledOn(QString::fromLatin1(name)); }

    QList<QQuickItem *> visibleNamed(const QString &name, QQuickItem *root = nullptr) const
    {
        return itemsNamed(name, root, true);
    }
    QQuickItem *one(const char *name) const { return visibleNamed(QString::fromLatin1(name)).value(0); }
    // The visible input inside a form field.
    QQuickItem *inputOf(const char *field) const
    {
        QQuickItem *item = one(field);
        return item ? visibleNamed(QStringLiteral("input"), item).value(0) : nullptr;
    }
    // The popup items (menus, dialogs) live in the window's overlay, beside the pages.
    QQuickItem *overlayItem(const char *name) const
    {
        return itemsNamed(QString::fromLatin1(name), window()->contentItem()->parentItem(), true).value(0);
    }

    bool focusIsIn(QQuickItem *item) const
    {
        for (QQuickItem *at = window()->activeFocusItem(); at; at = at->parentItem()) {
            if (at == item)
                return true;
        }
        return false;
    }

    QStringList cardClients() const
    {
        QStringList out;
        for (QQuickItem *label : visibleNamed(QStringLiteral("receiptClient")))
            out << label->property("text").toString();
        return out;
    }

    ReceiptFormController *form() const { return currentPage()->findChild<ReceiptFormController *>(); }
};

} // namespace

// The home screen leads to the receipts: its entries are enabled, the list opens empty, Ctrl+N
// opens a new receipt at its first field, the form refuses an empty save and focuses the client,
// then a receipt typed in the form appears as a card without any refresh.
TEST_F(ReceiptsPagesSmokeTest, AReceiptWrittenInTheFormAppearsInTheList)
{
    QQuickItem *quickAction = one("quickAction_ReceiptFormPage");
    ASSERT_NE(quickAction, nullptr);
    EXPECT_TRUE(quickAction->isEnabled());
    push(QStringLiteral("ReceiptsPage"));
    ASSERT_TRUE(spinUntil([&] { return one("receiptsEmpty") != nullptr; }));
    EXPECT_EQ(one("receiptsEmpty")->property("text").toString(), QStringLiteral("Nenhum recibo cadastrado."));

    press(Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(focusIsIn(one("receiptsSearch")));
    press(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(shown("ReceiptFormPage"));
    ASSERT_NE(form(), nullptr);
    ASSERT_TRUE(spinUntil([&] { return !form()->loading(); }));
    EXPECT_EQ(form()->title(), QStringLiteral("Novo recibo"));
    EXPECT_TRUE(spinUntil([&] { return focusIsIn(one("quoteField")); }))
        << "a new receipt starts at its first field";

    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(form()->error(QStringLiteral("cliente")), QStringLiteral("Selecione o cliente."));
    EXPECT_TRUE(focusIsIn(one("clientField"))) << "the first field with a message";
    QQuickItem *clientMessage = visibleNamed(QStringLiteral("errorText"), one("clientField")).value(0);
    ASSERT_NE(clientMessage, nullptr);
    EXPECT_EQ(clientMessage->property("text").toString(), QStringLiteral("Selecione o cliente."));

    ASSERT_TRUE(pickEntry(*form()->clientPicker(), {}, QStringLiteral("Bruno Lima")));
    EXPECT_EQ(visibleNamed(QStringLiteral("errorText"), one("clientField")).size(), 0)
        << "a chosen client clears its message at once";
    QQuickItem *amount = inputOf("amountField");
    ASSERT_NE(amount, nullptr);
    amount->forceActiveFocus(Qt::TabFocusReason);
    type(QStringLiteral("1.234,56"));
    EXPECT_EQ(form()->amountText(), QStringLiteral("1.234,56"));
    QQuickItem *words = visibleNamed(QStringLiteral("hintText"), one("amountField")).value(0);
    ASSERT_NE(words, nullptr) << "the amount in words shows under the field as it is typed";
    EXPECT_EQ(words->property("text").toString(),
        QStringLiteral("Mil, duzentos e trinta e quatro reais e cinquenta e seis centavos"));
    press(Qt::Key_Tab);
    EXPECT_TRUE(focusIsIn(one("issueDateField"))) << "Tab follows the visual order";
    // Enter opens the date picker on the issue date; the arrows move a day, Enter confirms.
    const QDate today = form()->issueDate().date();
    QObject *picker = currentPage()->findChild<QObject *>(QStringLiteral("datePickerDialog"));
    ASSERT_NE(picker, nullptr);
    press(Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return picker->property("opened").toBool(); }));
    press(Qt::Key_Left);
    press(Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return !picker->property("visible").toBool(); }));
    EXPECT_EQ(form()->issueDate(), today.addDays(-1).startOfDay());
    EXPECT_TRUE(spinUntil([&] { return focusIsIn(one("issueDateField")); })) << "back where it was opened";
    press(Qt::Key_Tab);
    EXPECT_TRUE(focusIsIn(one("descriptionField")));
    type(QStringLiteral("Pintura da fachada"));
    press(Qt::Key_Tab);
    EXPECT_TRUE(focusIsIn(one("statusField"))) << "Tab leaves the two-line text";

    press(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(shown("ReceiptsPage"));
    ASSERT_TRUE(spinUntil([&] { return cardClients() == QStringList{"Bruno Lima"}; })) << logged();
    QQuickItem *detail = one("receiptDetail");
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(detail->property("text").toString().endsWith(QStringLiteral("R$\u00a01.234,56")));
    EXPECT_EQ(one("receiptDescription")->property("text").toString(), QStringLiteral("Pintura da fachada"));

    // The card opens its receipt for editing; an edit asks before it is dropped.
    QMetaObject::invokeMethod(one("receiptCard"), "clicked");
    ASSERT_TRUE(shown("ReceiptFormPage"));
    ASSERT_TRUE(spinUntil([&] { return !form()->loading(); }));
    EXPECT_EQ(form()->title(), QStringLiteral("Editar recibo"));
    EXPECT_EQ(form()->amountText(), QStringLiteral("1234,56"));
    form()->setNotes(QStringLiteral("Rascunho"));
    QObject *dialog = currentPage()->findChild<QObject *>(QStringLiteral("discardDialog"));
    ASSERT_NE(dialog, nullptr);
    press(Qt::Key_Escape);
    ASSERT_TRUE(spinUntil([&] { return dialog->property("opened").toBool(); }));
    EXPECT_EQ(dialog->property("title").toString(), QStringLiteral("Descartar alterações?"));
    QQuickItem *discard = overlayItem("discardButton");
    ASSERT_NE(discard, nullptr);
    QMetaObject::invokeMethod(discard, "clicked");
    ASSERT_TRUE(shown("ReceiptsPage"));
}

// The card's menu offers the three actions in order; the preview opens on the receipt's PDF under
// its padded file name; the thermal print without a default printer says what to do.
TEST_F(ReceiptsPagesSmokeTest, TheCardMenuPreviewsAndPrintsOnTheThermalPrinter)
{
    ReceiptDraft draft;
    draft.clientId = 1;
    draft.amountCents = 5000;
    draft.description = QStringLiteral("Aula");
    draft.status = QStringLiteral("emitido");
    draft.issueDate = QDateTime::currentDateTime();
    awaitFuture(m_registry->receiptsRepositoryProvider().save(draft));
    push(QStringLiteral("ReceiptsPage"));
    ASSERT_TRUE(spinUntil([&] { return one("receiptCard") != nullptr; }));

    QMetaObject::invokeMethod(one("receiptMenuButton"), "clicked");
    ASSERT_TRUE(spinUntil([&] { return overlayItem("thermalEntry") != nullptr; }));
    QStringList entries;
    for (const char *name : {"previewEntry", "shareEntry", "thermalEntry"})
        entries << overlayItem(name)->property("text").toString();
    EXPECT_EQ(entries, (QStringList{"Visualizar PDF", "Compartilhar", "Imprimir na térmica"}));

    QMetaObject::invokeMethod(overlayItem("thermalEntry"), "clicked");
    QObject *snackBar = window()->findChild<QObject *>(QStringLiteral("snackBar"));
    ASSERT_NE(snackBar, nullptr);
    EXPECT_TRUE(spinUntil([&] {
        return snackBar->property("text").toString()
            == QStringLiteral("Configure uma impressora térmica padrão antes de imprimir.");
    }));

    QMetaObject::invokeMethod(one("receiptMenuButton"), "clicked");
    ASSERT_TRUE(spinUntil([&] { return overlayItem("previewEntry") != nullptr; }));
    QMetaObject::invokeMethod(overlayItem("previewEntry"), "clicked");
    ASSERT_TRUE(shown("ReceiptPdfPreviewPage"));
    auto *preview = currentPage()->findChild<PdfPreviewController *>();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->title(), QStringLiteral("Visualizar recibo"));
    EXPECT_EQ(preview->fileName(), QStringLiteral("recibo-000001.pdf"));
    ASSERT_TRUE(spinUntil([&] { return !preview->loading(); }, 3000));
    EXPECT_FALSE(preview->failed());
    EXPECT_EQ(preview->pageCount(), 1);
    // Esc once the menu has faded out (while it shows, Esc is the menu's).
    ASSERT_TRUE(spinUntil([&] { return overlayItem("previewEntry") == nullptr; }));
    press(Qt::Key_Escape);
    EXPECT_TRUE(shown("ReceiptsPage"));
}

// A failed save's message hides neither the button pressed at the bottom of the form nor the
// field with the focus: it moves to the top then, and stays at the bottom otherwise.
TEST_F(ReceiptsPagesSmokeTest, TheSnackBarKeepsClearOfTheFocusAndTheSaveButton)
{
    // Narrow: the save button spans the width, under the message's usual place.
    window()->resize(600, 560);
    push(QStringLiteral("ReceiptFormPage"));
    ASSERT_TRUE(spinUntil([&] { return !form()->loading(); }));
    ASSERT_TRUE(pickEntry(*form()->clientPicker(), {}, QStringLiteral("Ana Souza")));
    form()->setAmountText(QStringLiteral("10"));
    form()->setDescription(QStringLiteral("Aula"));
    // The client goes away meanwhile: the save fails with a message.
    awaitFuture(database().run([](Connection &c) { c.execute(QStringLiteral("DELETE FROM clientes")); }));
    QQuickItem *save = one("saveButton");
    ASSERT_NE(save, nullptr);
    save->forceActiveFocus(Qt::TabFocusReason);
    press(Qt::Key_Return);
    QQuickItem *bar = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (bar = one("snackBarBody")) != nullptr && bar->opacity() > 0.9; }));
    const auto sceneBox
        = [](QQuickItem *item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); };
    EXPECT_FALSE(sceneBox(bar).intersects(sceneBox(save))) << "the save button stays in view";
    EXPECT_FALSE(sceneBox(bar).intersects(sceneBox(window()->activeFocusItem())));

    // Scrolled to the very end, the button sits where the message would: the message goes up.
    auto *flick = qobject_cast<QQuickItem *>(one("formScroller")->property("contentItem").value<QObject *>());
    ASSERT_NE(flick, nullptr);
    flick->setProperty("contentY", flick->property("contentHeight").toReal() - flick->height());
    spinUntil([] { return false; }, 5);
    ASSERT_GT(sceneBox(save).bottom(), window()->height() - 70) << "the button is at the bottom edge now";
    press(Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return !form()->saving(); }));
    spinUntil([] { return false; }, 5);
    EXPECT_FALSE(sceneBox(bar).intersects(sceneBox(save)));
    EXPECT_LT(sceneBox(bar).top(), window()->height() / 2) << "moved to the top";

    // With the focus high up, the next message sits at the bottom as usual.
    inputOf("amountField")->forceActiveFocus(Qt::TabFocusReason);
    spinUntil([] { return false; }, 5);
    form()->save();
    ASSERT_TRUE(spinUntil([&] { return !form()->saving(); }));
    spinUntil([] { return false; }, 5);
    EXPECT_GT(sceneBox(bar).top(), window()->height() / 2);
    EXPECT_FALSE(sceneBox(bar).intersects(sceneBox(window()->activeFocusItem())));
}

// From 600 px up nothing is cut: the chips scroll sideways, the cards and the button fit.
TEST_F(ReceiptsPagesSmokeTest, TheListAndTheFormHoldFrom600Px)
{
    push(QStringLiteral("ReceiptsPage"));
    for (int width : {600, 900, 1280}) {
        SCOPED_TRACE(width);
        window()->setWidth(width);
        ASSERT_TRUE(spinUntil([&] { return currentPage()->width() == width; }));
        spinUntil([] { return false; }, 5);
        QQuickItem *chips = one("receiptFilters");
        ASSERT_NE(chips, nullptr);
        const QRectF box = chips->mapRectToScene(chips->boundingRect());
        EXPECT_LE(box.right(), width - 16);
        EXPECT_GE(chips->height(), 34) << "the chips are not squeezed";
        QQuickItem *button = one("newReceiptButton");
        ASSERT_NE(button, nullptr);
        EXPECT_LE(button->mapRectToScene(button->boundingRect()).right(), width);
    }
}
