// A real archive damaged at random, a thousand times over: each attempt must either be refused with
// the data and images as they were, or restore the archive's data in full. Never anything between.

#include "features/backup/data/backup_fixture.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <iostream>

class BackupMutationTest : public BackupFixture
{
};

TEST_F(BackupMutationTest, DamagedArchivesAreRefusedOrRestoreEverything)
{
    constexpr int attempts = 1000;

    // The archive holds state A; the live data is then changed to state B, kept as an archive too.
    fillWithImages();
    const BackupResult archiveA = create();
    const QByteArray pristine = fileBytes(archiveA.path);
    const QStringList rowsA = allRows();
    const QMap<QString, QByteArray> imagesA = filesUnder(companyDir());

    exec(QStringLiteral("UPDATE clientes SET nome = nome || ' (B)'"));
    exec(QStringLiteral("INSERT INTO auditoria (entidade, acao) VALUES ('cliente', 'alterado')"));
    writeFile(logoPath(), "logo-bytes-B");
    // State B has no signature, neither as a file nor in the company row, so a restore that brings
    // back only the rows or only the images shows up in the comparisons.
    QFile::remove(signaturePath());
    exec(QStringLiteral("UPDATE empresas SET assinatura_path = NULL"));
    const BackupResult archiveB = create();
    const QStringList rowsB = allRows();
    const QMap<QString, QByteArray> imagesB = filesUnder(companyDir());
    // With equal rows in both states, the row checks below could not tell a refusal from a
    // restore.
    ASSERT_NE(rowsA, rowsB);

    // The fixed seed gives the same draws on each run, so a failing attempt can be found again by
    // its number as long as the archive comes out the same.
    QRandomGenerator random(20250314);
    int refused = 0;
    int restored = 0;
    int partial = 0;
    QMap<QString, int> messages;
    const QString damaged = archivePath(QStringLiteral("damaged.zip"));
    for (int attempt = 0; attempt < attempts; ++attempt) {
        QByteArray bytes = pristine;
        if (random.bounded(4) == 0) {
            // The new length runs from 0 to one byte less than the whole, so the cut removes at
            // least one byte.
            bytes.truncate(random.bounded(bytes.size()));
        } else {
            // One to four flips. The XOR value runs from 1 to 255, never 0, so a single flip does
            // change its byte; two flips on the same position can still cancel out.
            const int flips = 1 + random.bounded(4);
            for (int i = 0; i < flips; ++i) {
                const int at = random.bounded(bytes.size());
                bytes[at] = char(bytes[at] ^ (1 + random.bounded(255)));
            }
        }
        writeFile(damaged, bytes);

        const TaskOutcome<BackupResult> outcome = restore(damaged);

        if (outcome.error) {
            ++refused;
            try {
                std::rethrow_exception(outcome.error);
            } catch (const std::exception &e) {
                messages[QString::fromUtf8(e.what())]++;
            }
            if (allRows() != rowsB || filesUnder(companyDir()) != imagesB) {
                ++partial;
                ADD_FAILURE() << "attempt " << attempt << " was refused but changed the data";
                break;
            }
        } else {
            ++restored;
            if (allRows() != rowsA || filesUnder(companyDir()) != imagesA) {
                ++partial;
                ADD_FAILURE() << "attempt " << attempt << " restored only part of the data";
                break;
            }
            // Back to state B for the next attempt.
            const TaskOutcome<BackupResult> back = restore(archiveB.path);
            ASSERT_FALSE(back.error);
            // Archive B names no signature, and a restore leaves alone the images its manifest
            // does not name, so the file archive A brought has to be removed here to be back at
            // state B.
            QFile::remove(QDir(companyDir()).filePath(QStringLiteral("assinatura.png")));
            ASSERT_EQ(allRows(), rowsB);
            ASSERT_EQ(filesUnder(companyDir()), imagesB);
        }
        // A restore that goes through first saves the data it replaces in an archive of its own. A
        // restored attempt makes two of them, which would pile up over the run.
        for (const QString &name : preRestoreArchives())
            QFile::remove(QDir(documentsDir()).filePath(name));
    }

    std::cout << "[ counts   ] " << attempts << " damaged archives: " << refused << " refused, " << restored
              << " restored in full, " << partial << " partial\n";
    for (auto it = messages.cbegin(); it != messages.cend(); ++it)
        std::cout << "[ refusal  ] " << it.value() << " x " << it.key().toStdString() << "\n";
    EXPECT_EQ(partial, 0);
    EXPECT_EQ(refused + restored, attempts);
    // Without a single refusal the damage would not have tested anything.
    EXPECT_GT(refused, 0);
}
