#include "app/service_registry.h"
#include "core/database/connection.h"
#include "features/clients/data/clients_repository.h"
#include "features/clients/presentation/client_form_controller.h"
#include "features/company/presentation/company_settings_controller.h"
#include "features/promissory_notes/presentation/promissory_note_form_controller.h"
#include "features/quotes/presentation/quote_form_controller.h"
#include "features/receipts/presentation/receipt_form_controller.h"
#include "support/async_wait.h"
#include "support/picker.h"
#include "support/registry_fixture.h"

#include <QSignalSpy>
#include <functional>
#include <gtest/gtest.h>

// What every form shares, checked on each of the five: it opens clean; an edit makes it dirty and
// typing it back makes it clean again; a refused save shows the messages and sends the user to
// the first; a message goes as soon as its field is valid while the others stay; a page closed
// in the middle of a save loses nothing.
struct FormCase
{
    const char *name;
    // A form over the registry (with one active client, "Ana", stored), not yet loaded.
    std::function<FormController *(ServiceRegistry &)> make;
    // A plain text edit, and the value it had.
    std::function<void(FormController &, const QString &)> edit;
    // The first field a save of the opened form refuses, the message, a second field refused with
    // it (made wrong first by spoilOther when an empty one is valid), and how the user fixes the
    // first one.
    QString firstRefused;
    QString firstMessage;
    QString otherRefused;
    std::function<void(FormController &)> spoilOther;
    std::function<void(FormController &)> fixFirst;
    // Whatever else a save needs to pass.
    std::function<void(FormController &)> completeRest;
    // The table the save writes, with its rows before the form saved.
    QString table;
};

void PrintTo(const FormCase &c, std::ostream *os)
{
    *os << c.name;
}

namespace {

template <typename Form> Form &as(FormController &form)
{
    return static_cast<Form &>(form);
}

void chooseAna(SearchPickerModel &picker)
{
    ASSERT_TRUE(pickEntry(picker, QStringLiteral("ana"), QStringLiteral("Ana")));
}

const FormCase kForms[] = {
    {"client",
        [](ServiceRegistry &r) -> FormController * {
            return new ClientFormController(r.clientsProvider(), LookupEndpoints{});
        },
        [](FormController &f, const QString &text) { as<ClientFormController>(f).setObservacoes(text); },
        "nome", "Informe o nome.", "email",
        [](FormController &f) { as<ClientFormController>(f).setEmail("bia@"); },
        [](FormController &f) { as<ClientFormController>(f).setNome("Bia"); },
        [](FormController &f) { as<ClientFormController>(f).setEmail({}); }, "clientes"},
    {"company",
        [](ServiceRegistry &r) -> FormController * {
            return new CompanySettingsController(r.companySettingsState(), LookupEndpoints{});
        },
        [](FormController &f, const QString &text) {
            as<CompanySettingsController>(f).edit("nomeFantasia", text);
        },
        "razaoSocial", "Informe a razão social.", "email",
        [](FormController &f) { as<CompanySettingsController>(f).edit("email", "oficina@"); },
        [](FormController &f) { as<CompanySettingsController>(f).edit("razaoSocial", "Oficina"); },
        [](FormController &f) { as<CompanySettingsController>(f).edit("email", {}); }, "empresas"},
    {"quote",
        [](ServiceRegistry &r) -> FormController * {
            return new QuoteFormController(r.quotesProvider(), 0, {});
        },
        [](FormController &f, const QString &text) { as<QuoteFormController>(f).setPaymentMethod(text); },
        "cliente", "Selecione o cliente.", {}, {},
        [](FormController &f) { chooseAna(*as<QuoteFormController>(f).clientPicker()); },
        [](FormController &f) {
            auto &quote = as<QuoteFormController>(f);
            quote.beginNewItem();
            quote.itemEditor()->setDescription("Serviço");
            quote.itemEditor()->setUnitPrice("10");
            quote.commitItem();
        },
        "orcamentos"},
    {"receipt",
        [](ServiceRegistry &r) -> FormController * {
            return new ReceiptFormController(r.receiptsProvider(), 0, {});
        },
        [](FormController &f, const QString &text) { as<ReceiptFormController>(f).setNotes(text); },
        "cliente", "Selecione o cliente.", "valor", {},
        [](FormController &f) { chooseAna(*as<ReceiptFormController>(f).clientPicker()); },
        [](FormController &f) {
            as<ReceiptFormController>(f).setAmountText("10");
            as<ReceiptFormController>(f).setDescription("Serviço");
        },
        "recibos"},
    {"note",
        [](ServiceRegistry &r) -> FormController * {
            return new PromissoryNoteFormController(r.promissoryNotesProvider(), 0, {});
        },
        [](FormController &f, const QString &text) { as<PromissoryNoteFormController>(f).setNotes(text); },
        "cliente", "Selecione o cliente.", "valor", {},
        [](FormController &f) { chooseAna(*as<PromissoryNoteFormController>(f).clientPicker()); },
        [](FormController &f) { as<PromissoryNoteFormController>(f).setAmountText("100"); },
        "notas_promissorias"},
};

} // namespace

class EveryFormTest : public RegistryFixture, public ::testing::WithParamInterface<FormCase>
{
protected:
    void SetUp() override
    {
        RegistryFixture::SetUp();
        ClientProfile ana;
        ana.name = QStringLiteral("Ana");
        awaitFuture(registry().clientsRepositoryProvider().save(ana));
    }

    std::unique_ptr<FormController> opened()
    {
        std::unique_ptr<FormController> form(GetParam().make(registry()));
        form->load();
        EXPECT_TRUE(spinUntil([&] { return !form->loading(); }));
        return form;
    }

    qint64 rowsIn(const QString &table)
    {
        return awaitFuture(database().run([table](Connection &connection) {
            qint64 count = 0;
            connection.query(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table), {},
                [&](SQLite::Statement &row) { count = row.getColumn(0).getInt64(); });
            return count;
        }));
    }
};

TEST_P(EveryFormTest, OpensCleanAndIsDirtyOnlyWhileAValueDiffers)
{
    auto form = opened();
    EXPECT_FALSE(form->dirty());
    EXPECT_TRUE(form->errors().isEmpty());
    EXPECT_FALSE(form->loadFailed());
    QSignalSpy dirty(form.get(), &FormController::dirtyChanged);
    GetParam().edit(*form, QStringLiteral("algo"));
    EXPECT_TRUE(form->dirty());
    GetParam().edit(*form, QString());
    EXPECT_FALSE(form->dirty()) << "typed back to what it opened with";
    EXPECT_EQ(dirty.count(), 2);
}

TEST_P(EveryFormTest, ARefusedSaveShowsTheMessagesAndEachGoesWithItsOwnFix)
{
    const FormCase &c = GetParam();
    auto form = opened();
    QSignalSpy invalid(form.get(), &FormController::invalid);
    if (c.spoilOther)
        c.spoilOther(*form);
    form->save();
    EXPECT_FALSE(form->saving());
    ASSERT_EQ(invalid.count(), 1);
    EXPECT_EQ(invalid.at(0).at(0).toString(), c.firstRefused) << "the first field with a message";
    EXPECT_EQ(form->error(c.firstRefused), c.firstMessage);

    const QString other = c.otherRefused.isEmpty() ? QString() : form->error(c.otherRefused);
    if (!c.otherRefused.isEmpty()) {
        EXPECT_FALSE(other.isEmpty()) << "the second wrong field has its message too";
    }
    c.fixFirst(*form);
    EXPECT_EQ(form->error(c.firstRefused), QString()) << "valid now: the message goes at once";
    if (!c.otherRefused.isEmpty()) {
        EXPECT_EQ(form->error(c.otherRefused), other) << "still wrong: its message stays";
    }
}

TEST_P(EveryFormTest, APageClosedDuringTheSaveLosesNothing)
{
    const FormCase &c = GetParam();
    const qint64 before = rowsIn(c.table);
    std::unique_ptr<FormController> form = opened();
    c.fixFirst(*form);
    c.completeRest(*form);
    form->save();
    ASSERT_TRUE(form->saving()) << form->errors().keys().join(',').toStdString();
    // The page closes before the answer: the save completes, and its continuation touches nothing
    // of the gone form (a sanitizer run would report any use of it).
    form.reset();
    ASSERT_TRUE(spinUntil([&] { return rowsIn(c.table) == before + 1; }));
    spinUntil([] { return false; }, 10);
}

INSTANTIATE_TEST_SUITE_P(Forms, EveryFormTest, ::testing::ValuesIn(kForms),
    [](const auto &info) { return std::string(info.param.name); });

// Without a database every form says so, in the same words, instead of failing silently.
TEST(EveryFormWithoutADatabaseTest, SaysSo)
{
    QuotesList quotes(nullptr);
    ReceiptsList receipts(nullptr);
    PromissoryNotesList notes(nullptr);
    CompanySettingsState company(nullptr);
    std::vector<std::unique_ptr<FormController>> forms;
    forms.emplace_back(new QuoteFormController(&quotes, 0, {}));
    forms.emplace_back(new ReceiptFormController(&receipts, 0, {}));
    forms.emplace_back(new PromissoryNoteFormController(&notes, 0, {}));
    for (auto &form : forms) {
        QSignalSpy messages(form.get(), &FormController::message);
        form->load();
        ASSERT_TRUE(spinUntil([&] { return !form->loading(); }));
        ASSERT_EQ(messages.count(), 1);
        EXPECT_EQ(messages.at(0).at(0).toString(), QStringLiteral("O banco ainda não foi inicializado."));
    }
    // The company screen shows it as its failure state, with "Tentar novamente".
    CompanySettingsController companyForm(&company, LookupEndpoints{});
    companyForm.load();
    ASSERT_TRUE(spinUntil([&] { return !companyForm.loading(); }));
    EXPECT_TRUE(companyForm.loadFailed());
}
