/*
 * Checks that a receipt PDF source turns a receipt id and a PDF service into a one-page document.
 * A client and a receipt are first written to the database, then one source is asked for its PDF
 * three times: before it has a service, with a service and a stored id, and with an id that no
 * receipt has. Both failures must surface as StateException.
 */
#include "core/database/connection.h"
#include "core/errors.h"
#include "features/receipts/data/receipts_repository.h"
#include "features/receipts/presentation/receipt_pdf_source.h"
#include "support/async_wait.h"
#include "support/pdf_reading.h"
#include "support/registry_fixture.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

// The receipt source as the preview screen uses it, over the registry's receipt PDF service.
class ReceiptPdfSourceTest : public RegistryFixture
{
protected:
    qint64 storedReceipt()
    {
        const qint64 client = awaitFuture(database().run([](Connection &c) {
            c.execute(QStringLiteral("INSERT INTO clientes (nome) VALUES (?)"),
                {QStringLiteral("Beatriz Nogueira")});
            // Read on the inserting connection within the same job, so it is the id of the client
            // just added.
            return qint64(c.db().getLastInsertRowid());
        }));
        ReceiptDraft draft;
        draft.clientId = client;
        draft.amountCents = 12345;
        draft.description = QStringLiteral("Pintura da fachada");
        draft.status = QStringLiteral("emitido");
        draft.issueDate = QDateTime::currentDateTime();
        return awaitFuture(registry().receiptsRepositoryProvider().save(draft));
    }
};

TEST_F(ReceiptPdfSourceTest, GivesThePdfOfItsReceiptAndFailsWithoutServiceOrReceipt)
{
    const qint64 id = storedReceipt();
    ReceiptPdfSource source;
    QSignalSpy idChanged(&source, &ReceiptPdfSource::receiptIdChanged);
    QSignalSpy serviceChanged(&source, &ReceiptPdfSource::serviceChanged);
    EXPECT_THROW(awaitTask(source.generate()), StateException) << "no service yet";

    source.setService(registry().receiptPdfService());
    source.setReceiptId(id);
    // Setting the same id again must not signal, so the count below stays at 1.
    source.setReceiptId(id);
    EXPECT_EQ(idChanged.count(), 1);
    EXPECT_EQ(serviceChanged.count(), 1);
    ReadPdf read(awaitTask(source.generate()));
    ASSERT_EQ(read.pageCount(), 1);
    EXPECT_TRUE(read.text(0).contains(QStringLiteral("Recebi(emos) de: Beatriz Nogueira")));

    source.setReceiptId(id + 100);
    EXPECT_THROW(awaitTask(source.generate()), StateException);
}
