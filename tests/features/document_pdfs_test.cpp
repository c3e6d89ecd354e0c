// What every document a business hands over carries, read back from the PDFs of the three kinds in
// each of their layouts: the issuer named and located, documents masked, a cancelled document
// stamped, and no label left without its value.

#include "features/promissory_notes/data/promissory_note_pdf_service.h"
#include "features/promissory_notes/data/promissory_notes_repository.h"
#include "features/quotes/data/quote_pdf_service.h"
#include "features/quotes/data/quotes_repository.h"
#include "features/receipts/data/receipt_pdf_service.h"
#include "features/receipts/data/receipts_repository.h"
#include "features/repository_fixture.h"
#include "support/company_profile.h"
#include "support/pdf_reading.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// One document layout: the kind and, for receipts, the model; notes print one at a time or in a batch.
enum class Layout { Quote, ReceiptTressa, ReceiptClassico, ReceiptCompacto, Note, NoteBatch };

// Suites that must hold for each layout draw their parameters from this list, since an enum cannot
// be iterated. A new Layout value needs an entry here as well as a case in layoutName() and
// render(); StampTest lists its own layouts and would not pick it up.
const std::vector<Layout> kLayouts{Layout::Quote, Layout::ReceiptTressa, Layout::ReceiptClassico,
    Layout::ReceiptCompacto, Layout::Note, Layout::NoteBatch};

// The result becomes part of a GoogleTest parameter name, so it may hold only letters, digits and
// underscores and must differ from one layout to the next.
std::string layoutName(Layout layout)
{
    switch (layout) {
    case Layout::Quote:
        return "Quote";
    case Layout::ReceiptTressa:
        return "ReceiptTressa";
    case Layout::ReceiptClassico:
        return "ReceiptClassico";
    case Layout::ReceiptCompacto:
        return "ReceiptCompacto";
    case Layout::Note:
        return "Note";
    case Layout::NoteBatch:
        return "NoteBatch";
    }
    // Reached only by a value outside the enum. With no default label in the switch, a compiler
    // can still warn about a layout that was added but not named.
    return {};
}

// Text without blanks: a line the layout wrapped still reads as one. Qt PDF reads a hyphen that
// ends a line as U+FFFE.
QString compact(QString text)
{
    // Both sides of a comparison must be in this form: "Rua do Sol,\n45 - Centro" becomes
    // "RuadoSol,45-Centro", which the piece as written with its blanks would not match.
    return text.replace(QChar(0xFFFE), QLatin1Char('-')).remove(QRegularExpression(QStringLiteral("\\s")));
}

} // namespace

// Takes a test from stored rows to readable text. A test stores the company if it wants one, then
// the client, and render() saves a draft through the kind's repository, passes the new id to the
// kind's PDF service and hands the bytes to read(). The rows must be in the database before
// render() runs, because the services are given only the database and an id.
class DocumentPdfs : public RepositoryFixture
{
protected:
    // The full company profile; `missing` columns are then emptied (NULL).
    void insertCompany(const QStringList &missing = {})
    {
        EmpresasCompanion company = fullCompanyProfile();
        awaitFuture(database().run([company](Connection &c) { c.insert<Empresa>(company); }));
        // A placeholder can bind a value but not a column name, so the name is put into the text.
        // There is no WHERE, so the column is emptied in each row of empresas.
        for (const QString &column : missing)
            exec(QStringLiteral("UPDATE empresas SET %1 = NULL").arg(column));
    }

    void useReceiptModel(const QString &model)
    {
        // This adds a row and does not replace one, so a test that rendered two receipt models
        // would leave two rows of settings behind.
        exec(QStringLiteral("INSERT INTO configuracoes_documentos (modelo_recibo) VALUES (?)"), {model});
    }

    // A client with `document`, and, with `located`, a telephone and a full address.
    qint64 client(const QString &document, bool located = true)
    {
        // `document` is ignored on this path, so a client that is not located has no document
        // either.
        if (!located)
            return insertClient(QStringLiteral("Beatriz Nogueira"));
        // The second argument extends the column list and the third the value list, so the two
        // must keep the same order and length: eight columns, eight values. The document is
        // written in as a quoted literal where the "?" stands, so it must hold no apostrophe, and
        // no other value here may contain a "?".
        return insertClient(QStringLiteral("Beatriz Nogueira"),
            QStringLiteral(", documento, telefone, endereco, numero, bairro, cidade, uf, cep"),
            QStringLiteral(", ?, '81999998888', 'Rua das Flores', '120', 'Boa Vista', 'Recife', 'PE', "
                           "'50000000'")
                .replace(QLatin1Char('?'), QStringLiteral("'%1'").arg(document)));
    }

    // The layout's document for `clientId` with `status` ("" for the kind's usual one), as text.
    QString render(Layout layout, qint64 clientId, const QString &status = {})
    {
        // Each case builds the smallest draft its kind needs, with the same client and the same
        // amount of 25000. An empty status picks one that prints no stamp: "aprovado", "emitido"
        // or "pendente".
        switch (layout) {
        case Layout::Quote: {
            QuoteDraft draft;
            draft.clientId = clientId;
            draft.issueDate = now;
            draft.validUntil = now.addDays(7);
            draft.status = status.isEmpty() ? QStringLiteral("aprovado") : status;
            draft.discountType = draft.surchargeType = QStringLiteral("valor");
            draft.items = {{QStringLiteral("Instalação elétrica"), 1000, 25000}};
            const qint64 id = awaitFuture(QuotesRepository(database(), clock()).save(draft));
            return read(awaitTask(QuotePdfService(database()).generate(id)));
        }
        case Layout::ReceiptTressa:
        case Layout::ReceiptClassico:
        case Layout::ReceiptCompacto: {
            // The Tressa case stores no settings row, so it also shows that this model is what a
            // business gets before it has chosen one.
            if (layout != Layout::ReceiptTressa)
                useReceiptModel(layout == Layout::ReceiptClassico ? QStringLiteral("classico")
                                                                  : QStringLiteral("compacto"));
            ReceiptDraft draft;
            draft.clientId = clientId;
            draft.amountCents = 25000;
            draft.description = QStringLiteral("Instalação elétrica");
            draft.status = status.isEmpty() ? QStringLiteral("emitido") : status;
            draft.issueDate = now;
            const qint64 id = awaitFuture(ReceiptsRepository(database(), clock()).save(draft));
            return read(awaitTask(ReceiptPdfService(database()).generate(id)));
        }
        case Layout::Note:
        case Layout::NoteBatch: {
            PromissoryNoteDraft draft;
            draft.clientId = clientId;
            draft.totalCents = 25000;
            // A single instalment keeps the output small, as read() expects exactly one page from
            // both the single note and the batch.
            draft.installmentCount = 1;
            draft.firstDueDate = now.addDays(30);
            draft.status = status.isEmpty() ? QStringLiteral("pendente") : status;
            const qint64 id = awaitFuture(PromissoryNotesRepository(database(), clock()).save(draft));
            PromissoryNotePdfService service(database());
            // The batch holds just this one note, so the two note layouts are compared on the same
            // data.
            return read(layout == Layout::Note ? awaitTask(service.generate(id))
                                               : awaitTask(service.generateBatch({id})));
        }
        }
        return {};
    }

    static QString read(const QByteArray &pdf)
    {
        // These checks are EXPECT and not ASSERT because a fatal assertion returns void and would
        // not compile in a function with a result. After a failure the text is still returned, and
        // the caller prints it in its own message.
        ReadPdf document(pdf);
        EXPECT_TRUE(document.loaded());
        // A layout that spills onto a second page fails here in whichever test rendered it, even
        // if all its text is right.
        EXPECT_EQ(document.pageCount(), 1);
        return document.allText();
    }
};

// ---- the issuer, with everything and with each piece missing ----

struct IssuerCase
{
    // Ends the test's name, so it follows the same character rule as layoutName().
    const char *name;
    QStringList missing; // empresas columns left NULL
    QStringList present; // pieces that must be printed
    QStringList absent; // pieces that must not
};

// These must stay above kIssuerCases. Objects at namespace scope are initialised in the order they
// are defined in a source file, and the table copies these strings when it is built.
const QString kDocument = QStringLiteral("CPF/CNPJ: 11.222.333/0001-81");
const QString kPhone = QStringLiteral("Telefone: (81) 3333-4444");
const QString kEmail = QStringLiteral("E-mail: contato@aurora.com.br");

// A missing piece must take its separator with it: without the district the line reads "Rua do
// Sol, 45 - Olinda/PE", not with two dashes in a row. Absent pieces are looked for in the whole
// document, so the client that client() stores must share none of them: its district is Boa Vista
// and its city Recife, which keeps "Centro" and "Olinda/PE" the company's alone.
const std::vector<IssuerCase> kIssuerCases{
    {"Everything", {},
        {kDocument, QStringLiteral("Rua do Sol, 45 - Centro - Olinda/PE - CEP 53000-000"), kPhone, kEmail},
        {}},
    {"NoDocument", {QStringLiteral("documento")},
        {QStringLiteral("Rua do Sol, 45 - Centro - Olinda/PE - CEP 53000-000"), kPhone, kEmail},
        {QStringLiteral("11.222.333/0001-81"), QStringLiteral("11222333000181")}},
    {"NoStreet", {QStringLiteral("endereco"), QStringLiteral("numero")},
        {kDocument, QStringLiteral("Centro - Olinda/PE - CEP 53000-000"), kPhone, kEmail},
        {QStringLiteral("Rua do Sol")}},
    {"NoDistrict", {QStringLiteral("bairro")},
        {kDocument, QStringLiteral("Rua do Sol, 45 - Olinda/PE - CEP 53000-000")},
        {QStringLiteral("Centro")}},
    {"NoCityNorState", {QStringLiteral("cidade"), QStringLiteral("uf")},
        {kDocument, QStringLiteral("Rua do Sol, 45 - Centro - CEP 53000-000")},
        {QStringLiteral("Olinda/PE")}},
    {"NoCep", {QStringLiteral("cep")}, {kDocument, QStringLiteral("Rua do Sol, 45 - Centro - Olinda/PE")},
        {QStringLiteral("CEP"), QStringLiteral("53000")}},
    {"NoAddress",
        {QStringLiteral("endereco"), QStringLiteral("numero"), QStringLiteral("bairro"),
            QStringLiteral("cidade"), QStringLiteral("uf"), QStringLiteral("cep")},
        {kDocument, kPhone, kEmail}, {QStringLiteral("Rua do Sol"), QStringLiteral("CEP")}},
    {"NoPhone", {QStringLiteral("telefone")}, {kDocument, kEmail}, {QStringLiteral("Telefone:")}},
    {"NoEmail", {QStringLiteral("email")}, {kDocument, kPhone}, {QStringLiteral("E-mail:")}},
};

// Pairs each layout with each issuer case, so a piece handled well in one layout and forgotten in
// another shows up as a single failing test.
class IssuerLinesTest : public DocumentPdfs,
                        public ::testing::WithParamInterface<std::tuple<Layout, IssuerCase>>
{
};

TEST_P(IssuerLinesTest, EachPieceOfTheIssuerIsPrintedWhenItExists)
{
    const auto &[layout, issuer] = GetParam();
    insertCompany(issuer.missing);
    const QString text = compact(render(layout, client(QStringLiteral("12345678909"))));
    // Written without its blank because the text has been through compact(). No case removes the
    // name, so it is required in all of them.
    EXPECT_TRUE(text.contains(QStringLiteral("AuroraElétrica"))) << text.toStdString();
    for (const QString &piece : issuer.present)
        EXPECT_TRUE(text.contains(compact(piece))) << piece.toStdString() << "\n" << text.toStdString();
    // The absent pieces are compacted too; otherwise one that was printed would go unnoticed, as
    // the text holds no blanks.
    for (const QString &piece : issuer.absent)
        EXPECT_FALSE(text.contains(compact(piece))) << piece.toStdString() << "\n" << text.toStdString();
}

// Six layouts by nine cases give 54 tests, with names such as "Quote_NoCep".
INSTANTIATE_TEST_SUITE_P(Documents, IssuerLinesTest,
    ::testing::Combine(::testing::ValuesIn(kLayouts), ::testing::ValuesIn(kIssuerCases)),
    [](const auto &info) {
        return layoutName(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
    });

// ---- documents masked as the window masks them ----

struct MaskCase
{
    // `stored` is the bare value put in the client's row and `printed` the same characters with
    // their punctuation.
    const char *name;
    QString stored;
    QString printed;
};

class MaskedDocumentsTest : public DocumentPdfs,
                            public ::testing::WithParamInterface<std::tuple<Layout, MaskCase>>
{
};

TEST_P(MaskedDocumentsTest, TheClientsDocumentAndTheCompanysAreMasked)
{
    const auto &[layout, mask] = GetParam();
    insertCompany();
    // simplified() turns each run of blanks and line breaks into one space, so a label and its
    // value match even when a line break parts them. Unlike compact() it keeps the space after
    // "CPF/CNPJ:".
    const QString text = render(layout, client(mask.stored)).simplified();
    // The company's line has the same label, so the client's number must differ from the company's
    // 11.222.333/0001-81, or this would pass on the wrong line.
    EXPECT_TRUE(text.contains(QStringLiteral("CPF/CNPJ: ") + mask.printed)) << text.toStdString();
    EXPECT_FALSE(text.contains(mask.stored)) << "never the bare stored characters";
    EXPECT_FALSE(text.contains(QStringLiteral("11222333000181")));
    // The CEP and the telephone wherever the layout shows the client's address or contact.
    if (layout != Layout::ReceiptCompacto && layout != Layout::NoteBatch) {
        EXPECT_TRUE(text.contains(QStringLiteral("50000-000"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("50000000")));
    }
    // Only the quote is held to this label; the stored 81999998888 has to come out grouped.
    if (layout == Layout::Quote) {
        EXPECT_TRUE(text.contains(QStringLiteral("Contato: (81) 99999-8888"))) << text.toStdString();
    }
}

// Eleven characters are grouped 3-3-3-2 and fourteen 2-3-3-4-2. The last case shows that the
// grouping goes by position and keeps letters: 12ABC34501DE35 gives 12.ABC.345/01DE-35.
INSTANTIATE_TEST_SUITE_P(Documents, MaskedDocumentsTest,
    ::testing::Combine(::testing::ValuesIn(kLayouts),
        ::testing::Values(MaskCase{"Cpf", QStringLiteral("12345678909"), QStringLiteral("123.456.789-09")},
            MaskCase{"NumericCnpj", QStringLiteral("11444777000161"), QStringLiteral("11.444.777/0001-61")},
            MaskCase{
                "AlphanumericCnpj", QStringLiteral("12ABC34501DE35"), QStringLiteral("12.ABC.345/01DE-35")})),
    [](const auto &info) {
        return layoutName(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
    });

// ---- cancelled is visible ----

struct StampCase
{
    Layout layout;
    // Stored in the draft as it stands and also used as the end of the test's name.
    const char *status;
    QString stamp; // empty: no stamp at all
};

class StampTest : public DocumentPdfs, public ::testing::WithParamInterface<StampCase>
{
};

TEST_P(StampTest, ACancelledDocumentIsStampedAndAValidOneIsNot)
{
    const StampCase &c = GetParam();
    insertCompany();
    const QString text
        = render(c.layout, client(QStringLiteral("12345678909")), QString::fromLatin1(c.status));
    // All three words are checked for each case, so a note stamped CANCELADA must not also say
    // CANCELADO. With no stamp set, none of the words equals it and all three must be missing. The
    // search is case sensitive, so a status in small letters does not count as a stamp.
    for (const QString &word :
        {QStringLiteral("CANCELADO"), QStringLiteral("CANCELADA"), QStringLiteral("RECUSADO")}) {
        EXPECT_EQ(text.contains(word), word == c.stamp) << word.toStdString() << "\n" << text.toStdString();
    }
}

// Listed by hand because the statuses belong to their kind: quotes and receipts use "cancelado",
// notes "cancelada", and only quotes can be "recusado".
INSTANTIATE_TEST_SUITE_P(Documents, StampTest,
    ::testing::Values(StampCase{Layout::Quote, "cancelado", QStringLiteral("CANCELADO")},
        StampCase{Layout::Quote, "recusado", QStringLiteral("RECUSADO")},
        StampCase{Layout::Quote, "aprovado", {}}, StampCase{Layout::Quote, "rascunho", {}},
        StampCase{Layout::ReceiptTressa, "cancelado", QStringLiteral("CANCELADO")},
        StampCase{Layout::ReceiptClassico, "cancelado", QStringLiteral("CANCELADO")},
        StampCase{Layout::ReceiptCompacto, "cancelado", QStringLiteral("CANCELADO")},
        StampCase{Layout::ReceiptTressa, "emitido", {}},
        StampCase{Layout::Note, "cancelada", QStringLiteral("CANCELADA")},
        StampCase{Layout::NoteBatch, "cancelada", QStringLiteral("CANCELADA")},
        StampCase{Layout::Note, "pendente", {}}, StampCase{Layout::Note, "quitada", {}}),
    [](const auto &info) { return layoutName(info.param.layout) + "_" + info.param.status; });

// ---- no label left bare ----

class BareLabelTest : public DocumentPdfs, public ::testing::WithParamInterface<Layout>
{
};

// A client known by name alone, no company profile, no notes: every line still says something
// after its label.
TEST_P(BareLabelTest, NoLineEndsWithALabel)
{
    // insertCompany() is left out on purpose, and the client gets neither document, telephone nor
    // address.
    const QString text = render(GetParam(), client({}, false));
    // The text is split first, so "$" means the end of one printed line. "Telefone: " is caught,
    // while "Telefone: (81) 3333-4444" is not.
    const QRegularExpression bare(QStringLiteral(":\\s*$"));
    for (const QString &line : text.split(QLatin1Char('\n')))
        EXPECT_FALSE(bare.match(line).hasMatch()) << line.toStdString() << "\n" << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Documents, BareLabelTest, ::testing::ValuesIn(kLayouts),
    [](const auto &info) { return layoutName(info.param); });
