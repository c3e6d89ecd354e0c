/*
 * Prints quotes, promissory notes and receipts to PDF from rows in the fixture's database, renders
 * the pages and reads their QR codes back as text. The tests compare those texts with payloads
 * built directly through PixPayload, page by page. The database is the shared state: a test first
 * stores the company with its key and, where needed, the preferences row, then saves a document
 * and generates it. Work on the database and the services is asynchronous, so each step is awaited
 * before the next one relies on it.
 */
#include "core/format/pix_payload.h"
#include "features/promissory_notes/data/promissory_note_pdf_service.h"
#include "features/promissory_notes/data/promissory_notes_repository.h"
#include "features/quotes/data/quote_pdf_service.h"
#include "features/quotes/data/quotes_repository.h"
#include "features/receipts/data/receipt_pdf_service.h"
#include "features/receipts/data/receipts_repository.h"
#include "features/repository_fixture.h"
#include "support/pdf_reading.h"
#include "support/qr_reading.h"
#include "support/task_outcome.h"

#include <gtest/gtest.h>

namespace {

// Both stored on the company and passed to expected(), so a code that is read back can match only
// if the stored key reached it.
const QString kKey = QStringLiteral("123e4567-e12b-12d1-a456-426655440000");
constexpr qreal kScreen = 100.0 / 72; // 100 dpi

} // namespace

// The Pix charge a document carries: on quotes for the total, on notes per unpaid instalment, and
// never where nothing is to be paid.
class DocumentPixTest : public RepositoryFixture
{
protected:
    void SetUp() override
    {
        // The base set-up runs first because insertClient writes to the fixture's database.
        RepositoryFixture::SetUp();
        m_client = insertClient(QStringLiteral("Beatriz Nogueira"));
    }

    void insertCompany(const OptText &key)
    {
        EmpresasCompanion company;
        // The name and the city must stay equal to those in expected(), since both are part of the
        // payload that is compared.
        company.razaoSocial = QStringLiteral("Padaria Pão de Açúcar Ltda");
        company.cidade = OptText(QStringLiteral("São Paulo"));
        company.chavePix = key;
        // The lambda holds its own copy of the row, so the task does not depend on this function's
        // locals.
        awaitFuture(database().run([company](Connection &c) { c.insert<Empresa>(company); }));
    }

    // Inserts a row rather than updating one, so a test that wants another setting, or none,
    // deletes the table's rows first.
    void showPix(bool on)
    {
        ConfiguracoesDocumentosCompanion values;
        values.mostrarPix = on;
        awaitFuture(database().run([values](Connection &c) { c.insert<ConfiguracoesDocumento>(values); }));
    }

    qint64 saveQuote(const QString &status)
    {
        QuoteDraft draft;
        draft.clientId = m_client;
        draft.issueDate = now;
        draft.validUntil = now.addDays(7);
        draft.status = status;
        draft.discountType = QStringLiteral("valor");
        draft.surchargeType = QStringLiteral("valor");
        // The only item, with no discount or surcharge amount set: the total must come to 123456
        // cents (R$ 1.234,56), the amount the tests pass to expected().
        draft.items.append({QStringLiteral("Bolo de aniversário"), 123456, 1000});
        QuotesRepository repository(database(), clock());
        return awaitFuture(repository.save(draft));
    }

    qint64 saveNote(const QString &status = QStringLiteral("pendente"))
    {
        PromissoryNoteDraft draft;
        draft.clientId = m_client;
        // 30000 cents over three instalments divide evenly into 10000 each, so one amount serves
        // for every instalment's payload.
        draft.totalCents = 30000;
        draft.installmentCount = 3;
        draft.firstDueDate = QDateTime(QDate(2025, 4, 14), QTime(0, 0));
        draft.status = status;
        PromissoryNotesRepository repository(database(), clock());
        return awaitFuture(repository.save(draft));
    }

    // Reads the document's own number, which the transaction id is built from, as opposed to the
    // row id. The table name is pasted into the SQL because a placeholder can bind only values;
    // with no matching row the result is 0.
    qint64 numberOf(const char *table, qint64 id)
    {
        return awaitFuture(database().run([table, id](Connection &c) {
            qint64 number = 0;
            c.query(QStringLiteral("SELECT numero FROM %1 WHERE id = ?").arg(QString::fromLatin1(table)),
                {id}, [&](SQLite::Statement &row) { number = row.getColumn(0).getInt64(); });
            return number;
        }));
    }

    // Every QR code on every page, read at 100 dpi, page by page.
    static QList<QStringList> codes(const QByteArray &pdf)
    {
        ReadPdf read(pdf);
        EXPECT_TRUE(read.loaded());
        QList<QStringList> pages;
        for (int page = 0; page < read.pageCount(); ++page) {
            QStringList found = readQrCodes(read.render(page, kScreen));
            // Sorted so that the order in which codes are found on a page does not matter. A test
            // expecting several codes on one page must list them in ascending order.
            found.sort();
            // A page without codes still adds an empty list, so comparing the result also checks
            // the number of pages.
            pages << found;
        }
        return pages;
    }

    QByteArray quotePdf(qint64 id)
    {
        QuotePdfService service(database());
        return awaitTask(service.generate(id));
    }
    QByteArray notePdf(qint64 id, bool batch = false)
    {
        PromissoryNotePdfService service(database());
        // The batch layout is asked for with a list of one note. Either way the task is awaited
        // before the local service goes out of scope.
        return batch ? awaitTask(service.generateBatch({id})) : awaitTask(service.generate(id));
    }

    QString expected(qint64 cents, const QString &transaction) const
    {
        // Uses PixPayload itself, so the comparison covers which key, name, city, amount and
        // transaction reach the document rather than the payload format.
        return PixPayload::build({kKey, QStringLiteral("Padaria Pão de Açúcar Ltda"),
            QStringLiteral("São Paulo"), cents, transaction});
    }

    qint64 m_client = 0;
};

TEST_F(DocumentPixTest, AQuoteCarriesTheCodeOfItsTotalThatReadsBackAsThePayload)
{
    insertCompany(OptText(kKey));
    const qint64 id = saveQuote(QStringLiteral("enviado"));
    const QByteArray pdf = quotePdf(id);
    const QString payload = expected(123456, PixPayload::quoteTransactionId(numberOf("orcamentos", id)));
    EXPECT_EQ(codes(pdf), QList<QStringList>{{payload}});
    ReadPdf read(pdf);
    const QString text = read.text(0);
    EXPECT_TRUE(text.contains(QStringLiteral("Pague com Pix")));
    // The copy-and-paste text is on the page as text, whatever the lines it wraps into (the page's
    // text is compared without blanks).
    EXPECT_TRUE(read.compactText(0).contains(QString(payload).remove(u' ')))
        << read.compactText(0).toStdString();
}

TEST_F(DocumentPixTest, ANoteCarriesOneCodePerUnpaidInstalmentInBothLayouts)
{
    insertCompany(OptText(kKey));
    const qint64 id = saveNote();
    const qint64 number = numberOf("notas_promissorias", id);
    // Instalment 2 is paid: it carries no code.
    exec(QStringLiteral("UPDATE nota_promissoria_parcelas SET status = 'paga' "
                        "WHERE nota_promissoria_id = ? AND numero_parcela = 2"),
        {id});
    const QString first = expected(10000, PixPayload::instalmentTransactionId(number, 1));
    const QString third = expected(10000, PixPayload::instalmentTransactionId(number, 3));
    // One page per instalment: the paid second one keeps its page but has no code. The batch below
    // puts all three blocks on one page, which therefore holds two codes.
    EXPECT_EQ(codes(notePdf(id)), (QList<QStringList>{{first}, {}, {third}}));
    EXPECT_EQ(codes(notePdf(id, true)), (QList<QStringList>{QStringList{first, third}}));
}

TEST_F(DocumentPixTest, NoCodeWhereNothingIsToBePaidByPix)
{
    const struct
    {
        const char *name;
        OptText key;
        std::optional<bool> shown; // absent: no preferences row
        const char *quoteStatus;
        const char *noteStatus;
    } cases[] = {
        {"no key", std::nullopt, std::nullopt, "enviado", "pendente"},
        {"blank key", OptText(QString()), std::nullopt, "enviado", "pendente"},
        {"switched off", OptText(kKey), false, "aprovado", "pendente"},
        {"cancelled", OptText(kKey), true, "cancelado", "cancelada"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Quotes and notes from earlier cases may stay, as each case saves its own; the company
        // and the preferences must be replaced.
        exec(QStringLiteral("DELETE FROM empresas"));
        exec(QStringLiteral("DELETE FROM configuracoes_documentos"));
        insertCompany(c.key);
        if (c.shown)
            showPix(*c.shown);
        const QByteArray quote = quotePdf(saveQuote(QString::fromLatin1(c.quoteStatus)));
        EXPECT_EQ(codes(quote), QList<QStringList>{{}});
        // The wording has to go along with the image: no mention of Pix may remain in the page's
        // text.
        EXPECT_FALSE(ReadPdf(quote).text(0).contains(QStringLiteral("Pix")));
        const qint64 note = saveNote(QString::fromLatin1(c.noteStatus));
        EXPECT_EQ(codes(notePdf(note)), (QList<QStringList>{{}, {}, {}}));
    }

    // A receipt records a payment already made.
    ReceiptDraft receipt;
    receipt.clientId = m_client;
    receipt.amountCents = 5000;
    receipt.description = QStringLiteral("Bolo");
    receipt.status = QStringLiteral("emitido");
    receipt.issueDate = now;
    // The company with its key is still there from the last case. Without a preferences row a
    // quote would carry a code, so its absence here is due to the document being a receipt.
    exec(QStringLiteral("DELETE FROM configuracoes_documentos"));
    ReceiptsRepository receipts(database(), clock());
    const qint64 receiptId = awaitFuture(receipts.save(receipt));
    ReceiptPdfService service(database());
    const QByteArray pdf = awaitTask(service.generate(receiptId));
    EXPECT_EQ(codes(pdf), QList<QStringList>{{}});
}

TEST_F(DocumentPixTest, CopyingTheQuotesPixSaysWhyThereIsNone)
{
    // One service serves the whole test, so its answers must follow the rows as they change
    // between calls.
    QuotePdfService service(database());
    const qint64 sent = saveQuote(QStringLiteral("enviado"));
    const auto failure = [&](qint64 id) {
        const TaskOutcome<QString> outcome = awaitOutcome(service.pixText(id));
        return failureMessage(outcome.error, QStringLiteral("sem falha"));
    };
    EXPECT_EQ(failure(sent),
        QStringLiteral("Cadastre a chave Pix em Minha empresa para copiar o Pix copia e cola."));
    insertCompany(OptText(kKey));
    // The copied text must equal the payload that the quote's QR code carries.
    EXPECT_EQ(awaitTask(service.pixText(sent)),
        expected(123456, PixPayload::quoteTransactionId(numberOf("orcamentos", sent))));
    showPix(false);
    EXPECT_EQ(failure(sent),
        QStringLiteral("O Pix está desligado: ative \"Mostrar Pix nos documentos\" nas configurações."));
    // Removes the switched-off setting so that the cancelled status is the only reason left to
    // refuse.
    exec(QStringLiteral("DELETE FROM configuracoes_documentos"));
    EXPECT_EQ(failure(saveQuote(QStringLiteral("cancelado"))),
        QStringLiteral("Um orçamento cancelado não recebe pagamento por Pix."));
}
