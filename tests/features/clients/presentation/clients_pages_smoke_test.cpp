/*
 * Drives the clients list and the client form through key presses, signals and window sizes, then
 * checks the result in the QML items and in the controllers behind them. SetUp stores three
 * clients, one of them inactive, before the window loads; a test then opens the list, usually
 * through openClientsPage, and openNewForm goes on from there to an empty form. Pages, layouts and
 * lists settle over several event-loop turns, so the tests wait with spinUntil or shown before
 * they read geometry or counts. The moc include at the end serves UrlRecorder, a Q_OBJECT class
 * defined in a .cpp file.
 */
#include "core/database/connection.h"
#include "core/state/live_list_model.h"
#include "features/clients/data/clients_repository.h"
#include "features/clients/presentation/client_form_controller.h"
#include "features/clients/presentation/clients_page_controller.h"
#include "support/app_window_fixture.h"

#include <QDesktopServices>
#include <QQuickItem>
#include <QTest>
#include <QUrl>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// The clients list and the client form, loaded in the application window over a real database;
// any QML warning fails the test.
class ClientsPagesSmokeTest : public AppWindowFixture
{
protected:
    void SetUp() override
    {
        // The base fixture comes first because addClient needs its registry, and loadWindow comes
        // last so the clients are stored before a page can read them. The long name exercises
        // eliding, Ana has neither number nor city, and Bruno is inactive, which leaves two cards
        // on the default list.
        AppWindowFixture::SetUp();
        addClient(QStringLiteral("Maria Aparecida dos Santos Oliveira Comércio de Roupas e Acessórios Ltda"),
            QStringLiteral("11999998888"), QStringLiteral("São José dos Campos"), true);
        addClient(QStringLiteral("Ana"), QString(), QString(), true);
        addClient(QStringLiteral("Bruno"), QStringLiteral("1133334444"), QStringLiteral("Santos"), false);
        loadWindow();
    }

    void addClient(const QString &name, const QString &whatsapp, const QString &city, bool active)
    {
        ClientProfile profile;
        profile.name = name;
        profile.whatsapp = whatsapp;
        profile.city = city;
        profile.state = QStringLiteral("SP");
        profile.postalCode = QStringLiteral("12345678");
        // Each write is awaited, so the client is in the database when the helper returns.
        // Deactivating is a second write because it needs the id that save hands back.
        const qint64 id = awaitFuture(m_registry->clientsRepositoryProvider().save(profile));
        if (!active)
            awaitFuture(m_registry->clientsRepositoryProvider().setActive(id, false));
    }

    bool shown(const char *name) const { return settledOn(QString::fromLatin1(name)); }

    // The item with the keyboard focus is `item` or inside it.
    bool focusIsIn(QQuickItem *item) const
    {
        // Walks from the focused item up through its parents, so focus on an inner input counts
        // for the field around it. With nothing focused, or with a null `item`, the answer is
        // false.
        for (QQuickItem *at = window()->activeFocusItem(); at; at = at->parentItem()) {
            if (at == item)
                return true;
        }
        return false;
    }

    // Gives null when no item has the name, so callers check the pointer before using it.
    QQuickItem *formField(const char *name) const { return itemsNamed(QString::fromLatin1(name)).value(0); }

    // Opens a new client's form from the list with the keyboard.
    void openNewForm()
    {
        // Shortcuts and keyboard focus work on the active window, so activation comes before the
        // key press. A fatal assertion here ends this helper but not the test that called it.
        ASSERT_TRUE(activate());
        press(Qt::Key_N, Qt::ControlModifier);
        ASSERT_TRUE(shown("ClientFormPage"));
    }

    // The popup items (menus, dialogs) live in the window's overlay, beside the pages.
    QList<QQuickItem *> overlayItemsNamed(const QString &name) const
    {
        // Starts one level above the content item, which takes in its siblings; a search from the
        // content item downwards would miss the overlay.
        return AppWindowFixture::itemsNamed(name, window()->contentItem()->parentItem(), true);
    }

    // This version hides the base one of the same name, which is why searches below a given item
    // spell out AppWindowFixture::itemsNamed.
    QList<QQuickItem *> itemsNamed(const QString &name) const
    {
        return AppWindowFixture::itemsNamed(name, nullptr, true);
    }

    // Opens the clients list from the home screen.
    void openClientsPage()
    {
        ASSERT_NE(window(), nullptr) << logged();
        // The list is pushed on top of the home screen, so that page has to be current first.
        ASSERT_TRUE(spinUntil([&] { return currentPageName() == "DashboardPage"; }, 400));
        push(QStringLiteral("ClientsPage"));
        // Two is Maria and Ana, since Bruno is inactive. Waiting for the count also waits for the
        // list's first read, so callers can use the cards at once.
        ASSERT_TRUE(spinUntil([&] { return itemsNamed(QStringLiteral("clientCard")).size() == 2; }));
    }
};

} // namespace

TEST_F(ClientsPagesSmokeTest, CardsFitANarrowWindowWithLongNamesElided)
{
    openClientsPage();
    window()->setWidth(360);
    ASSERT_TRUE(spinUntil([&] { return currentPage()->width() == 360; }));
    // The condition never holds, so the call runs through its full 5 turns and its result is
    // ignored.
    spinUntil([&] { return false; }, 5); // a few frames for the layouts to settle
    for (QQuickItem *card : itemsNamed(QStringLiteral("clientCard"))) {
        // Scene coordinates put the card, the name and the window edges on one scale, whatever
        // items lie between them.
        const QRectF cardBox = card->mapRectToScene(card->boundingRect());
        EXPECT_GE(cardBox.left(), 0);
        EXPECT_LE(cardBox.right(), 360);
        const QList<QQuickItem *> names
            = AppWindowFixture::itemsNamed(QStringLiteral("clientName"), card, true);
        ASSERT_EQ(names.size(), 1);
        const QRectF nameBox = names.front()->mapRectToScene(names.front()->boundingRect());
        // Keeps 44 pixels free at the card's right edge: in a card that ends at 348 the name may
        // reach 304 at most.
        EXPECT_LE(nameBox.right(), cardBox.right() - 44) << "the menu button stays clear of the name";
    }
    QList<QQuickItem *> buttons = itemsNamed(QStringLiteral("newClientButton"));
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_LE(buttons.front()->mapRectToScene(buttons.front()->boundingRect()).right(), 360);
}

TEST_F(ClientsPagesSmokeTest, ACardOpensTheFormWithTheClientAndTheFormValidates)
{
    openClientsPage();
    QQuickItem *list = currentPage();
    auto *controller = list->findChild<ClientsPageController *>();
    ASSERT_NE(controller, nullptr);
    // Calls the page's own QML function, whose parameters arrive as QVariant, hence the wrapping.
    // Row 0 is Ana because the list is in name order. invokeMethod returns false if the page has
    // no such function, which fails the test here.
    ASSERT_TRUE(
        QMetaObject::invokeMethod(list, "openForm", Q_ARG(QVariant, QVariant(controller->clientAt(0)))));
    ASSERT_TRUE(shown("ClientFormPage"));

    // Field components hold their editor in a nested item called "input", so the lookup takes two
    // steps. It gives null if either step finds nothing.
    const auto inputOf = [&](const QString &field) -> QQuickItem * {
        QList<QQuickItem *> inputs;
        for (QQuickItem *item : itemsNamed(field))
            inputs += AppWindowFixture::itemsNamed(QStringLiteral("input"), item, true);
        return inputs.value(0);
    };
    ASSERT_NE(inputOf(QStringLiteral("nomeField")), nullptr);
    EXPECT_EQ(inputOf(QStringLiteral("nomeField"))->property("text").toString(), QStringLiteral("Ana"));
    // addClient stored 12345678 without punctuation; the form shows it through the mask.
    EXPECT_EQ(inputOf(QStringLiteral("cepField"))->property("text").toString(), QStringLiteral("12345-678"));

    // Back on the list, a new client's form refuses an empty name.
    QJSValue stack = m_engine->newQObject(navigator());
    // The navigator's pop is reached through its script property, and callWithInstance makes the
    // navigator its `this`. This takes the form off the stack directly, without Escape or the back
    // button.
    stack.property(QStringLiteral("pop")).callWithInstance(stack);
    ASSERT_TRUE(shown("ClientsPage"));
    QQuickItem *newClient = itemsNamed(QStringLiteral("newClientButton")).value(0);
    ASSERT_NE(newClient, nullptr);
    // Emits the button's signal instead of sending a mouse event, so the button's position on
    // screen plays no part.
    QMetaObject::invokeMethod(newClient, "clicked");
    ASSERT_TRUE(shown("ClientFormPage"));
    auto *form = currentPage()->findChild<ClientFormController *>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->title(), QStringLiteral("Novo cliente"));
    QQuickItem *save = itemsNamed(QStringLiteral("saveButton")).value(0);
    ASSERT_NE(save, nullptr);
    // The signal is delivered directly on this thread, so its handler has run by the time the next
    // line reads the message.
    QMetaObject::invokeMethod(save, "clicked");
    EXPECT_EQ(form->error(QStringLiteral("nome")), QStringLiteral("Informe o nome."));
}

// Records the addresses the application asks the system to open.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    // Keeps the order of arrival and any duplicates, so comparing with a one-entry list also
    // proves that nothing else was opened.
    QList<QUrl> opened;

public slots:
    // setUrlHandler finds this method by the name "open" at run time, so it has to stay a slot
    // with that name and a single QUrl parameter.
    void open(const QUrl &url) { opened << url; }
};

TEST_F(ClientsPagesSmokeTest, AbrirWhatsAppSendsTheStoredNumberNotTheMaskedOne)
{
    openClientsPage();
    // Saved while the list is already open: the wait for a third card relies on the page picking
    // up the change by itself.
    addClient(QStringLiteral("Cliente Exterior"), QStringLiteral("5511999998888"), QString(), true);
    ASSERT_TRUE(spinUntil([&] { return itemsNamed(QStringLiteral("clientCard")).size() == 3; }));
    UrlRecorder recorder;
    // Sends https addresses to the recorder, so no browser starts during the test.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "open");

    QQuickItem *card = nullptr;
    for (QQuickItem *candidate : itemsNamed(QStringLiteral("clientCard"))) {
        // Finds the card by its client's name, since its position depends on how the names sort.
        if (candidate->property("nome").toString() == QStringLiteral("Cliente Exterior"))
            card = candidate;
    }
    ASSERT_NE(card, nullptr);
    QQuickItem *menuButton = AppWindowFixture::itemsNamed(QStringLiteral("clientMenuButton"), card).value(0);
    ASSERT_NE(menuButton, nullptr);
    QMetaObject::invokeMethod(menuButton, "clicked");
    QObject *entry = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        // The menu's entries are looked up in the overlay, and repeatedly, because the menu may
        // take a few turns to appear after the click.
        for (QQuickItem *item : overlayItemsNamed(QStringLiteral("whatsAppEntry")))
            entry = item;
        return entry != nullptr;
    }));
    QMetaObject::invokeMethod(entry, "triggered");
    // The handler is registered for the whole process while the recorder is local, so it is taken
    // out before the recorder goes out of scope.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    // The 13 stored digits arrive as they are, with no punctuation and no second 55 in front.
    EXPECT_EQ(recorder.opened, QList<QUrl>{QUrl(QStringLiteral("https://wa.me/5511999998888"))});
}

TEST_F(ClientsPagesSmokeTest, TheListTakesCtrlNCtrlFAndEscAndEnterPressesTheFocusedButton)
{
    openClientsPage();
    ASSERT_TRUE(activate());
    press(Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(focusIsIn(itemsNamed(QStringLiteral("clientsSearch")).value(0)));

    press(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(shown("ClientFormPage"));
    EXPECT_TRUE(focusIsIn(formField("nomeField"))) << "a new client starts at the name";
    press(Qt::Key_Escape);
    ASSERT_TRUE(shown("ClientsPage")) << "an untouched form closes at once";

    QQuickItem *newClient = itemsNamed(QStringLiteral("newClientButton")).value(0);
    ASSERT_NE(newClient, nullptr);
    // The tab reason gives the button focus as if the user had tabbed to it, and Return then has
    // to act as a click.
    newClient->forceActiveFocus(Qt::TabFocusReason);
    press(Qt::Key_Return);
    ASSERT_TRUE(shown("ClientFormPage"));
    press(Qt::Key_Escape);
    ASSERT_TRUE(shown("ClientsPage"));

    // With no form open, Escape leaves the list itself and uncovers the home screen it was pushed
    // on.
    press(Qt::Key_Escape);
    EXPECT_TRUE(shown("DashboardPage"));
}

TEST_F(ClientsPagesSmokeTest, TheFilterRowIsWhollyVisibleFrom600PxUp)
{
    openClientsPage();
    for (int width : {600, 900, 1280}) {
        // Adds the width to any failure message, as the same checks run for three sizes.
        SCOPED_TRACE(width);
        window()->setWidth(width);
        ASSERT_TRUE(spinUntil([&] { return currentPage()->width() == width; }));
        spinUntil([] { return false; }, 5);
        QQuickItem *row = itemsNamed(QStringLiteral("clientFilters")).value(0);
        ASSERT_NE(row, nullptr);
        const QRectF rowBox = row->mapRectToScene(row->boundingRect());
        for (const char *name : {"situationFilter", "cityFilter", "stateFilter", "clearFilters"}) {
            SCOPED_TRACE(name);
            QQuickItem *item = itemsNamed(QString::fromLatin1(name)).value(0);
            ASSERT_NE(item, nullptr);
            const QRectF box = item->mapRectToScene(item->boundingRect());
            // Half a pixel of tolerance allows for fractional positions from the layout.
            EXPECT_GE(box.left(), rowBox.left() - 0.5);
            EXPECT_LE(box.right(), rowBox.right() + 0.5);
            // Measured against the window as well as the row: at 600 the item must end by 584, so
            // a row that itself overflows is noticed.
            EXPECT_LE(box.right(), width - 16);
            // A layout can make items fit by shrinking them, which the edge checks above would
            // accept. implicitWidth is the width the content asks for.
            EXPECT_GE(item->width(), item->implicitWidth() - 0.5) << "not squeezed below its content";
        }
    }
}

TEST_F(ClientsPagesSmokeTest, LeavingAnEditedFormAsksFirstAndKeepOrDiscardAreHonoured)
{
    openClientsPage();
    openNewForm();
    auto *form = currentPage()->findChild<ClientFormController *>();
    ASSERT_NE(form, nullptr);
    // Changing the name through the controller is enough to make the form count as edited, so
    // Escape now has to ask.
    form->setNome(QStringLiteral("Rascunho"));

    // A dialog is no item of its own: it belongs to the page and shows in the overlay.
    QObject *dialog = currentPage()->findChild<QObject *>(QStringLiteral("discardDialog"));
    ASSERT_NE(dialog, nullptr);
    // "opened" turns true only when the opening transition is over, so the next key reaches a
    // dialog that is ready. The wait for closing looks at "visible" instead, which stays true
    // until the closing transition ends.
    const auto dialogShown = [&] { return dialog->property("opened").toBool(); };
    press(Qt::Key_Escape);
    ASSERT_TRUE(spinUntil(dialogShown));
    EXPECT_EQ(dialog->property("title").toString(), QStringLiteral("Descartar alterações?"));
    EXPECT_EQ(currentPageName(), QStringLiteral("ClientFormPage"));

    // Enter on the focused safe choice keeps the form and what was typed.
    press(Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return !dialog->property("visible").toBool(); }));
    EXPECT_EQ(currentPageName(), QStringLiteral("ClientFormPage"));
    EXPECT_EQ(form->nome(), QStringLiteral("Rascunho"));

    // The back button asks too; discarding closes the form.
    QQuickItem *back
        = AppWindowFixture::itemsNamed(QStringLiteral("topBarBack"), currentPage(), true).value(0);
    ASSERT_NE(back, nullptr);
    QMetaObject::invokeMethod(back, "clicked");
    ASSERT_TRUE(spinUntil(dialogShown));
    // The button is part of the dialog, so it is searched for in the overlay and not below the
    // page.
    QQuickItem *discard = overlayItemsNamed(QStringLiteral("discardButton")).value(0);
    ASSERT_NE(discard, nullptr);
    QMetaObject::invokeMethod(discard, "clicked");
    EXPECT_TRUE(shown("ClientsPage"));
    EXPECT_EQ(itemsNamed(QStringLiteral("clientCard")).size(), 2) << "nothing was saved";
}

TEST_F(ClientsPagesSmokeTest, ARefusedSaveScrollsToAndFocusesTheFirstFieldWithAMessage)
{
    openClientsPage();
    openNewForm();
    auto *form = currentPage()->findChild<ClientFormController *>();
    ASSERT_NE(form, nullptr);
    // An invalid e-mail beside the empty name gives two messages, so the test can tell which field
    // gets the focus.
    form->setEmail(QStringLiteral("sem arroba"));
    // Down at the button, as after filling the form; the name is off-screen at 1280 x 800 then.
    window()->resize(1280, 500);
    QQuickItem *save = itemsNamed(QStringLiteral("saveButton")).value(0);
    ASSERT_NE(save, nullptr);
    // Focus on the save button brings the lower end of the form into view, which pushes the name
    // field out of the 500-pixel window.
    save->forceActiveFocus(Qt::TabFocusReason);
    spinUntil([] { return false; }, 5);
    QQuickItem *name = formField("nomeField");
    ASSERT_NE(name, nullptr);
    // The whole item has to lie between 64 and the window's height. In the 500-pixel window a box
    // from 70 to 120 is in view, and one from 30 to 80 is not.
    const auto inView = [&](QQuickItem *item) {
        const QRectF box = item->mapRectToScene(item->boundingRect());
        return box.top() >= 64 && box.bottom() <= window()->height();
    };
    ASSERT_FALSE(inView(name)) << "the test starts with the name scrolled away";

    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(form->error(QStringLiteral("nome")), QStringLiteral("Informe o nome."));
    EXPECT_EQ(form->error(QStringLiteral("email")), QStringLiteral("E-mail inválido."));
    EXPECT_TRUE(focusIsIn(name)) << "the first of the two messages";
    // Focus and messages are checked at once, but the scroll position gets some turns to follow.
    EXPECT_TRUE(spinUntil([&] { return inView(name); }));
}

TEST_F(ClientsPagesSmokeTest, TabLeavesTheNotesAndTheUfSelectorIsAsTallAsTheFields)
{
    openClientsPage();
    openNewForm();
    QQuickItem *notes
        = AppWindowFixture::itemsNamed(QStringLiteral("input"), formField("observacoesField"), true).value(0);
    ASSERT_NE(notes, nullptr);
    // A multi-line editor normally takes Tab as a character, so the test checks both that the text
    // stays empty and that the focus moves on to the save button.
    notes->forceActiveFocus(Qt::TabFocusReason);
    press(Qt::Key_Tab);
    EXPECT_FALSE(focusIsIn(notes));
    EXPECT_EQ(notes->property("text").toString(), QString()) << "no tab typed into the notes";
    EXPECT_TRUE(focusIsIn(formField("saveButton")));

    QQuickItem *uf = formField("ufField");
    QQuickItem *city
        = AppWindowFixture::itemsNamed(QStringLiteral("input"), formField("cidadeField")).value(0);
    ASSERT_NE(uf, nullptr);
    ASSERT_NE(city, nullptr);
    // The selector's visible frame is its background item, so that is what gets compared with the
    // city input.
    QQuickItem *ufFrame = uf->property("background").value<QQuickItem *>();
    ASSERT_NE(ufFrame, nullptr);
    // A text input's bounding rectangle is its text's; the frame is the item's own size.
    const QRectF ufBox = ufFrame->mapRectToScene(QRectF(0, 0, ufFrame->width(), ufFrame->height()));
    const QRectF cityBox = city->mapRectToScene(QRectF(0, 0, city->width(), city->height()));
    EXPECT_NEAR(ufBox.height(), cityBox.height(), 0.5);
    EXPECT_NEAR(ufBox.top(), cityBox.top(), 0.5);

    // Typing an abbreviation on the selector chooses it.
    auto *form = currentPage()->findChild<ClientFormController *>();
    ASSERT_NE(form, nullptr);
    uf->forceActiveFocus(Qt::TabFocusReason);
    // S alone would fit SC, SE and SP, so the result shows that both letters counted. The
    // controller and the displayed text are checked separately because either could lag behind the
    // other.
    press(Qt::Key_S);
    press(Qt::Key_P);
    EXPECT_EQ(form->address()->uf(), QStringLiteral("SP"));
    EXPECT_EQ(uf->property("displayText").toString(), QStringLiteral("SP"));
}

TEST_F(ClientsPagesSmokeTest, TheDocumentFieldTakesTheLettersOfAnAlphanumericCnpjFromTheKeyboard)
{
    openClientsPage();
    openNewForm();
    QQuickItem *input
        = AppWindowFixture::itemsNamed(QStringLiteral("input"), formField("documentoField")).value(0);
    ASSERT_NE(input, nullptr);
    input->forceActiveFocus(Qt::TabFocusReason);
    // Each character goes through its own key event, so the mask reformats the text after every
    // one, as in real typing.
    for (const char key : QByteArray("12abc34501de35"))
        QTest::keyClick(window(), key);
    spinUntil([] { return false; }, 3);
    EXPECT_EQ(input->property("text").toString(), QStringLiteral("12.ABC.345/01DE-35"));
    // The 14 typed characters plus two dots, a slash and a hyphen make 18, so the caret has to
    // move past the separators the mask inserts.
    EXPECT_EQ(input->property("cursorPosition").toInt(), 18) << "the caret stays at the end";
    auto *form = currentPage()->findChild<ClientFormController *>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->documento(), QStringLiteral("12.ABC.345/01DE-35"));
}

// The list reads a screenful at a time: scrolled to its end, the view asks for the next one, until
// the last client is on screen; a client saved meanwhile shows in its place.
TEST_F(ClientsPagesSmokeTest, ScrollingToTheEndReadsTheNextClientsUntilTheLast)
{
    // Plain SQL in a single transaction, run before the page opens, so the list's first read
    // already finds these rows.
    awaitFuture(database().run([](Connection &c) {
        c.transaction([&] {
            // Padding to three digits makes text order match number order: 7 becomes "Cliente 007"
            // and sorts before "Cliente 010".
            for (int i = 1; i <= 150; ++i)
                c.execute(QStringLiteral("INSERT INTO clientes (nome) VALUES (?)"),
                    {QStringLiteral("Cliente %1").arg(i, 3, 10, QLatin1Char('0'))});
        });
    }));
    // openClientsPage waits for exactly two cards, which cannot hold with this many clients, so
    // the page is pushed directly.
    push(QStringLiteral("ClientsPage"));
    QQuickItem *list = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        list = itemsNamed(QStringLiteral("clientsList")).value(0);
        return list && list->property("count").toInt() > 0;
    }));
    EXPECT_EQ(list->property("count").toInt(), LiveListModel::pageSize) << "one screenful first";

    // 152 active clients: two more pages, the last one short.
    for (int turn = 0; turn < 200 && list->property("count").toInt() < 152; ++turn) {
        // Each jump to the end is what makes the view ask for more. The limit of 200 turns ends
        // the loop if reading stalls, and the assertion after it reports the count reached.
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        spinUntil([&] { return false; }, 2);
    }
    ASSERT_EQ(list->property("count").toInt(), 152);
    // The last page lengthened the list after the previous jump, so one more is needed to stand at
    // the real end.
    QMetaObject::invokeMethod(list, "positionViewAtEnd");
    spinUntil([&] { return false; }, 2);
    // The last in name order: "Maria Aparecida …" after every "Cliente".
    const QList<QQuickItem *> names = itemsNamed(QStringLiteral("clientName"));
    // A view creates items just for the rows around its viewport, so this name can be found only
    // when the view is near the end.
    EXPECT_TRUE(std::any_of(names.begin(), names.end(), [](QQuickItem *name) {
        return name->isVisible()
            && name->property("text").toString().startsWith(QStringLiteral("Maria Aparecida"));
    })) << "the last client is on screen";

    // The name sorts between "Cliente 075" and "Cliente 076", inside the rows already read, so the
    // open list has to take in a row in its middle.
    addClient(QStringLiteral("Cliente 075a"), QString(), QString(), true);
    EXPECT_TRUE(spinUntil([&] { return list->property("count").toInt() == 153; }));
}

#include "clients_pages_smoke_test.moc"
