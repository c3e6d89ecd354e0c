/*
 * Exercises making backup archives and restoring them, against real SQLite files and real zip
 * files in temporary folders. The creation tests read the zip back entry by entry; the restore
 * tests build archives by hand, often around an altered database with a matching manifest, so that
 * one chosen check is the one that refuses. Refusals are judged by their exact message and by
 * rows, images and temporary files being as before. Successful restores are judged by the rows,
 * the images, and the data derived from them, across the schema versions 1 to 8. Tests start by
 * filling the live database, since a restore has to replace something to prove anything.
 */
#include "features/backup/data/backup_fixture.h"
#include "features/clients/data/clients_repository.h"
#include "support/derived_data.h"
#include "support/older_schema.h"

#include <QFile>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <gtest/gtest.h>

namespace {

const QString invalid = BackupService::invalidArchiveMessage;
const QString incompatible = BackupService::incompatibleMessage;

// Keeps the order of the archive, so comparing the result with a list checks the order of the
// entries as well as their names.
QStringList namesOf(const std::vector<TestEntry> &entries)
{
    QStringList names;
    for (const TestEntry &entry : entries)
        names << QString::fromUtf8(entry.name);
    return names;
}

// The message a restore failed with, whatever its type.
QString failureText(const TaskOutcome<BackupResult> &outcome)
{
    // A text no refusal uses: a restore that succeeds where a failure was expected then fails the
    // comparison with a readable value.
    if (!outcome.error)
        return QStringLiteral("<no failure>");
    // An exception_ptr cannot be looked into directly; rethrowing is the way to its text.
    // Something not derived from std::exception would pass through and fail the test.
    try {
        std::rethrow_exception(outcome.error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
}

} // namespace

class BackupServiceTest : public BackupFixture
{
};

// ---- creation ----

TEST_F(BackupServiceTest, CreateWritesTheEntriesInOrderWithDeflateAndTheCompactManifest)
{
    // A logo picked with an upper-case extension: its entry takes the lower-case one.
    const QString logo = QDir(documentsDir()).filePath(QStringLiteral("Marca.PNG"));
    // The logo lies outside the company folder and under a name of its own. Its entry is still
    // empresa/logotipo.png: the entry is named after the image's role, and only the extension
    // comes from the file, in lower case.
    writeFile(logo, "logo-bytes");
    writeFile(signaturePath(), "signature-bytes");
    fill(database(), QStringLiteral("A"), logo, signaturePath());

    const BackupResult made = create();

    // The name carries the fixture clock's time, with hyphens for the colons: 15:30:00 becomes
    // 15-30-00. The manifest below holds the same moment with its colons and milliseconds.
    EXPECT_EQ(made.fileName, QStringLiteral("Velmora_Backup_2025-03-14T15-30-00.zip"));
    EXPECT_EQ(made.path, QDir(documentsDir()).filePath(made.fileName));
    const std::vector<TestEntry> entries = readZip(made.path);
    EXPECT_EQ(namesOf(entries),
        QStringList({QStringLiteral("velmora.sqlite"), QStringLiteral("empresa/logotipo.png"),
            QStringLiteral("empresa/assinatura.png"), QStringLiteral("manifest.json")}));
    for (const TestEntry &entry : entries)
        EXPECT_EQ(entry.method, ZIP_CM_DEFLATE) << entry.name.constData();
    EXPECT_EQ(entries[1].bytes, QByteArray("logo-bytes"));
    EXPECT_EQ(entries[2].bytes, QByteArray("signature-bytes"));
    // Compared as text, not as parsed JSON, so key order and the absence of spaces count too. The
    // database version is written out as 8 instead of taken from AppDatabase::schemaVersion, so
    // raising the schema version means changing this text. The digest is that of the database
    // entry once unpacked.
    EXPECT_EQ(QString::fromUtf8(entries[3].bytes),
        QStringLiteral(
            R"({"app":"Velmora","formatVersion":1,"databaseVersion":8,"createdAt":"2025-03-14T15:30:00.000",)"
            R"("sha256":"%1","assets":{"logotipo":"empresa/logotipo.png","assinatura":"empresa/assinatura.png"}})")
            .arg(sha256Hex(entries[0].bytes)));

    // The database entry opens with SQLite and holds the same rows as the live database.
    const QString extracted = QDir(tempDir()).filePath(QStringLiteral("extracted.sqlite"));
    writeFile(extracted, entries[0].bytes);
    SQLite::Database copy(extracted.toStdString(), SQLite::OPEN_READONLY);
    EXPECT_EQ(tableRows(copy), allRows());
    EXPECT_EQ(tableRows(copy).size(), 18); // every table has rows
    // Only the extracted file is left in the temporary folder: the working copy is gone.
    EXPECT_EQ(QDir(tempDir()).entryList(QDir::Files), QStringList{QStringLiteral("extracted.sqlite")});
}

TEST_F(BackupServiceTest, ImagesThatAreNotThereAreLeftOut)
{
    // One state of the company's images: entries holds the names expected in the zip, in order,
    // and assets the JSON object expected in the manifest.
    struct Case
    {
        const char *name;
        bool companyRow;
        bool logoExists;
        QStringList entries;
        QString assets;
    };
    // In the first case the signature file exists but no company row points to it, so it stays
    // out: the row decides, not what lies in the folder. In the second the row names both images
    // and only the signature is on disk, so the logo is missing from the entries and from the
    // manifest alike.
    const Case cases[] = {
        {"no company row", false, false, {"velmora.sqlite", "manifest.json"}, "{}"},
        {"logo file gone", true, false, {"velmora.sqlite", "empresa/assinatura.png", "manifest.json"},
            R"({"assinatura":"empresa/assinatura.png"})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Row and folder both go, so that a logo or a path from an earlier case cannot reach this
        // one.
        exec(QStringLiteral("DELETE FROM empresas"));
        QDir(companyDir()).removeRecursively();
        writeFile(signaturePath(), "signature");
        if (c.logoExists)
            writeFile(logoPath(), "logo");
        if (c.companyRow)
            exec(
                QStringLiteral(
                    "INSERT INTO empresas (razao_social, logotipo_path, assinatura_path) VALUES ('X', ?, ?)"),
                {logoPath(), signaturePath()});
        const BackupResult made = create();
        const std::vector<TestEntry> entries = readZip(made.path);
        EXPECT_EQ(namesOf(entries), c.entries);
        // The manifest is the last entry and assets its last key, so checking the end of the text
        // covers the whole object, including that it holds nothing more.
        EXPECT_TRUE(entries.back().bytes.endsWith(QStringLiteral(R"("assets":%1})").arg(c.assets).toUtf8()))
            << entries.back().bytes.constData();
        QFile::remove(made.path);
    }
}

TEST_F(BackupServiceTest, ArchivesOfTheSameSecondAreNumberedAndNeverReplaced)
{
    fillWithImages();
    const BackupResult first = create();
    const QByteArray firstBytes = fileBytes(first.path);
    // A new client makes the next archives differ from the first, so the byte comparison at the
    // end would notice if one of them had been written over it.
    exec(QStringLiteral("INSERT INTO clientes (nome) VALUES ('Depois')"));

    // The clock stands still, so each archive asks for the same name. The first has no number and
    // the next ones take -2 and -3. Archives made before a restore have another prefix and count
    // on their own, which is why the first of those has no number again.
    EXPECT_EQ(create().fileName, QStringLiteral("Velmora_Backup_2025-03-14T15-30-00-2.zip"));
    EXPECT_EQ(create().fileName, QStringLiteral("Velmora_Backup_2025-03-14T15-30-00-3.zip"));
    EXPECT_EQ(create(true).fileName, QStringLiteral("Velmora_Antes_Restauracao_2025-03-14T15-30-00.zip"));
    EXPECT_EQ(create(true).fileName, QStringLiteral("Velmora_Antes_Restauracao_2025-03-14T15-30-00-2.zip"));
    EXPECT_EQ(fileBytes(first.path), firstBytes);
    // No partial file is left behind.
    EXPECT_EQ(QDir(documentsDir()).entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden),
        QStringList());
}

TEST_F(BackupServiceTest, ALeftoverCopyAndAQuoteInTheTemporaryPathDoNotStopACreation)
{
    fillWithImages();
    // The path ends up in an SQL statement, where an apostrophe put in as it is would close the
    // string literal early.
    const QString quotedTemp = QDir(tempDir()).filePath(QStringLiteral("it's here"));
    QDir().mkpath(quotedTemp);
    // What a creation cut off would leave: VACUUM INTO refuses to write over it.
    writeFile(QDir(quotedTemp).filePath(QStringLiteral("velmora_backup.sqlite")), "half a copy");

    BackupService backup(database(), documentsDir(), quotedTemp, clock());
    const BackupResult made = awaitTask(backup.create());

    // Four entries: the database, the two images and the manifest.
    EXPECT_EQ(readZip(made.path).size(), 4u);
    EXPECT_EQ(QDir(quotedTemp).entryList(QDir::Files), QStringList());
}

// Without a folder given, the copies go to a folder of the user's own, in the cache folder, that
// no other user can read, and none is left there afterwards.
TEST_F(BackupServiceTest, WithoutAFolderGivenTheCopyIsMadeInAPrivateFolderOfTheUser)
{
    // The environment belongs to the whole process, so the guard puts the variable back however
    // the test ends, also when an ASSERT returns early. A null value is taken to mean that the
    // variable was not set; it is then unset again, not set to an empty text.
    const QByteArray previous = qgetenv("XDG_CACHE_HOME");
    const auto restore = qScopeGuard([&] {
        if (previous.isNull())
            qunsetenv("XDG_CACHE_HOME");
        else
            qputenv("XDG_CACHE_HOME", previous);
    });
    // Has to come before the first call to privateTempDir, or the folder would be looked up in the
    // real cache of whoever runs the tests.
    qputenv("XDG_CACHE_HOME", QDir(tempDir()).filePath(QStringLiteral("cache")).toUtf8());

    const QString folder = BackupService::privateTempDir();
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_TRUE(folder.startsWith(QDir(tempDir()).filePath(QStringLiteral("cache/"))))
        << folder.toStdString();
    // Masks out the owner's bits and expects nothing to remain: any right for the group or for
    // others fails the test.
    EXPECT_EQ(QFile::permissions(folder)
            & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther
                | QFile::ExeOther),
        QFile::Permissions());

    fillWithImages();
    // The empty folder argument is what selects the private folder; the other creations in these
    // tests pass one of their own.
    BackupService backup(database(), documentsDir(), QString(), clock());
    const BackupResult made = awaitTask(backup.create());
    EXPECT_EQ(readZip(made.path).size(), 4u);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList());
}

// Rows whose parent is missing (an archive of an older version may hold some) are restored as they
// are, counted in the result and listed in logs/restore.log; they never make the restore fail.
TEST_F(BackupServiceTest, OrphanRowsAreRestoredCountedAndLogged)
{
    // The clean archive has to be made before the orphan rows are added. It is also restored
    // first: that shows that no log is written when there is nothing to report, and it clears the
    // orphans from the live data, so that the second restore has to bring them back itself.
    fillWithImages();
    const BackupResult clean = create();
    addOrphanRows(database());
    const QStringList withOrphans = allRows();
    const BackupResult made = create();

    // A clean archive: nothing to report, no log.
    const auto cleanRestore = restore(clean.path);
    ASSERT_FALSE(cleanRestore.error) << failureText(cleanRestore).toStdString();
    EXPECT_EQ(cleanRestore.value->orphanRows, 0);
    EXPECT_FALSE(QFileInfo::exists(restoreLogPath()));

    const auto outcome = restore(made.path);
    ASSERT_FALSE(outcome.error) << failureText(outcome).toStdString();
    EXPECT_EQ(outcome.value->orphanRows, 2);
    EXPECT_EQ(allRows(), withOrphans);
    const QString log = QString::fromUtf8(fileBytes(restoreLogPath()));
    // The log has one heading for each restore, with the archive's name and the count, then a line
    // for each orphan giving its table, its rowid and the parent table where the row is missing.
    // Here both orphans are quote items without their quote, hence two of each.
    EXPECT_TRUE(log.contains(made.fileName + QStringLiteral(": 2 registro(s) sem vínculo\n")))
        << log.toStdString();
    EXPECT_EQ(log.count(QStringLiteral(": sem orcamentos\n")), 2) << log.toStdString();
    EXPECT_EQ(log.count(QStringLiteral("  orcamento_itens rowid ")), 2) << log.toStdString();
}

// An empty image file (a logo saved half-way, say) travels as an empty entry and comes back empty.
// Found by fuzzing: the empty entry's buffer was never freed.
TEST_F(BackupServiceTest, AnEmptyImageTravelsAsAnEmptyEntryAndComesBackEmpty)
{
    writeFile(logoPath(), QByteArray());
    // No signature path is given, so the archive holds three entries: database, logo and manifest.
    fill(database(), QStringLiteral("A"), logoPath(), QString());
    const BackupResult made = create();
    const std::vector<TestEntry> entries = readZip(made.path);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[1].name, QByteArray("empresa/logotipo.png"));
    EXPECT_EQ(entries[1].bytes, QByteArray());

    // Other bytes in the live file make the last check mean something: it can only be empty again
    // if the restore wrote the empty entry over it.
    writeFile(logoPath(), QByteArray("replaced"));
    const auto outcome = restore(made.path);
    ASSERT_FALSE(outcome.error) << failureText(outcome).toStdString();
    // Checked apart from the content, since an empty file and a missing one are different
    // outcomes.
    EXPECT_TRUE(QFileInfo::exists(logoPath()));
    EXPECT_EQ(fileBytes(logoPath()), QByteArray());
}

// ---- restore ----

TEST_F(BackupServiceTest, RoundTripIntoAnotherDatabaseRestoresEveryRowTheImagesAndTellsTheLists)
{
    fillWithImages();
    const QStringList original = allRows();
    const BackupResult made = create();

    // Another computer, with data of its own and the clients list open.
    QTemporaryDir otherDir;
    const QString otherDocuments = otherDir.path();
    AppDatabase other(QDir(otherDocuments).filePath(QStringLiteral("velmora.sqlite")));
    const QString otherCompany = QDir(otherDocuments).filePath(QStringLiteral("empresa"));
    writeFile(QDir(otherCompany).filePath(QStringLiteral("logotipo.png")), "old logo B");
    fill(other, QStringLiteral("B"), QDir(otherCompany).filePath(QStringLiteral("logotipo.png")), QString());
    const QStringList before = rowsOf(other);
    ClientsRepository clients(other);
    auto list = clients.watch(QString(), std::nullopt);
    EXPECT_EQ(firstValue<std::vector<Cliente>>(*list).front().nome, QStringLiteral("Cliente B 1"));

    // Filled inside the callback below. An ASSERT in there leaves only the callback, not the test,
    // so after a failed restore this stays empty, and it is checked again before it is used.
    std::optional<BackupResult> saved;
    // The restore runs while the list is being watched, so the names compared are those the list
    // sends out because of it. A restore that changed the tables without telling the watchers
    // would not get past this point.
    const auto names = nextValue<std::vector<Cliente>>(*list, [&] {
        const auto outcome = restore(made.path, &other, otherDocuments);
        ASSERT_FALSE(outcome.error) << failureText(outcome).toStdString();
        saved = outcome.value;
    });
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names.front().nome, QStringLiteral("Cliente A 1"));

    // Every row as it was, but the image paths point into this computer's "empresa" folder.
    const QString logo = QDir(otherCompany).filePath(QStringLiteral("logotipo.png"));
    const QString signature = QDir(otherCompany).filePath(QStringLiteral("assinatura.png"));
    QStringList expected = original;
    // The first row is the company's, the one with the image paths. The archive holds this
    // computer's paths, which mean nothing on the other one, so the restore has to rewrite them;
    // the remaining rows are compared exactly as they were.
    expected[0] = expected[0].replace(logoPath(), logo).replace(signaturePath(), signature);
    EXPECT_EQ(rowsOf(other), expected);
    EXPECT_EQ(fileBytes(logo), QByteArray("logo-bytes-A"));
    EXPECT_EQ(fileBytes(signature), QByteArray("signature-bytes-A"));
    EXPECT_EQ(QDir(tempDir()).entryList(QDir::Files), QStringList());

    // The copy made first holds the other computer's data as it was: restoring it brings that back.
    ASSERT_TRUE(saved.has_value());
    // The result of a restore describes the archive made of the replaced data, not the archive
    // that was restored. It lies in the documents folder of the database being restored, and going
    // back is an ordinary restore of that file.
    EXPECT_TRUE(saved->fileName.startsWith(QStringLiteral("Velmora_Antes_Restauracao_2025-03-14T15-30-00")));
    EXPECT_EQ(saved->path, QDir(otherDocuments).filePath(saved->fileName));
    const auto back = restore(saved->path, &other, otherDocuments);
    ASSERT_FALSE(back.error) << failureText(back).toStdString();
    EXPECT_EQ(rowsOf(other), before);
    EXPECT_EQ(fileBytes(logo), QByteArray("old logo B"));
}

TEST_F(BackupServiceTest, EveryRefusalLeavesDataAndImagesUntouched)
{
    fillWithImages();
    // Entries of an archive made by the service itself. The first one is the database, which most
    // cases below reuse unchanged so that only the manifest or the layout is wrong.
    const std::vector<TestEntry> real = realEntries();
    const QByteArray database = real.front().bytes;

    // The archive is built by a function, so its content is made only when its case runs, under
    // that case's trace.
    struct Case
    {
        const char *name;
        std::function<std::vector<TestEntry>()> archive;
        QString message;
    };
    const auto withManifest = [&](const QByteArray &db, const QByteArray &manifest) {
        return std::vector<TestEntry>{{"velmora.sqlite", db}, {"manifest.json", manifest}};
    };
    // Edits the text of a valid manifest. If the text to replace is not found, the manifest stays
    // valid, the restore succeeds and the case fails, so a typing slip here cannot pass unnoticed.
    // The replacements below rely on manifestFor writing database version 4 unless told otherwise.
    const auto manifestWith = [&](const QString &from, const QString &to) {
        return withManifest(database, QString::fromUtf8(manifestFor(database)).replace(from, to).toUtf8());
    };
    const Case cases[] = {
        {"no database entry",
            [&] {
                return std::vector<TestEntry>{{"manifest.json", manifestFor(database)}};
            },
            BackupService::noDatabaseMessage},
        {"no manifest",
            [&] {
                return std::vector<TestEntry>{{"velmora.sqlite", database}};
            },
            BackupService::noManifestMessage},
        {"database under another name",
            [&] {
                return std::vector<TestEntry>{
                    {"dados/velmora.sqlite", database}, {"manifest.json", manifestFor(database)}};
            },
            BackupService::noDatabaseMessage},
        {"another application", [&] { return manifestWith("\"Velmora\"", "\"Outro\""); }, incompatible},
        {"format 2", [&] { return manifestWith("\"formatVersion\":1", "\"formatVersion\":2"); },
            incompatible},
        {"a newer database version",
            [&] {
                // One above the current version, whatever that is: with schema 8 the manifest says
                // 9. The case needs no change when the schema version goes up.
                return manifestWith(QStringLiteral("\"databaseVersion\":4"),
                    QStringLiteral("\"databaseVersion\":%1").arg(AppDatabase::schemaVersion + 1));
            },
            incompatible},
        {"database version 0", [&] { return manifestWith("\"databaseVersion\":4", "\"databaseVersion\":0"); },
            incompatible},
        {"no database version", [&] { return manifestWith("\"databaseVersion\":4,", ""); }, incompatible},
        {"digest in capitals",
            [&] { return manifestWith(sha256Hex(database), sha256Hex(database).toUpper()); }, incompatible},
        {"changed byte",
            [&] {
                QByteArray changed = database;
                // Flips the lowest bit of one byte near the end. The manifest keeps the digest of
                // the unchanged database, so the two no longer agree.
                changed[changed.size() - 100] = char(changed[changed.size() - 100] ^ 0x01);
                return withManifest(changed, manifestFor(database));
            },
            incompatible},
        {"failed integrity",
            [&] {
                // The index no longer describes its rows.
                const QByteArray broken = alteredDatabase([](SQLite::Database &db) {
                    // Rewrites only the definition of the index, through writable_schema, and
                    // leaves its stored entries as they were. They still follow the old columns,
                    // which the integrity check reports.
                    db.exec("PRAGMA writable_schema = ON");
                    db.exec("UPDATE sqlite_master SET sql = 'CREATE INDEX clientes_busca ON clientes(email, "
                            "telefone, whatsapp)' "
                            "WHERE name = 'clientes_busca'");
                });
                // The digest is taken from the broken file, so it matches and the restore goes on
                // to the integrity check. The cases below do the same to reach the check each of
                // them is about.
                return withManifest(broken, manifestFor(broken));
            },
            BackupService::integrityMessage},
        {"missing table",
            [&] {
                const QByteArray without
                    = alteredDatabase([](SQLite::Database &db) { db.exec("DROP TABLE auditoria"); });
                return withManifest(without, manifestFor(without));
            },
            QStringLiteral("Tabela obrigatória ausente: auditoria.")},
        {"a view in place of a table",
            [&] {
                const QByteArray view = alteredDatabase([](SQLite::Database &db) {
                    db.exec("DROP TABLE nota_promissoria_parcelas");
                    // The name exists and can be selected from, so a check that looked at names
                    // alone would accept it. It has to be a table.
                    db.exec("CREATE VIEW nota_promissoria_parcelas AS SELECT * FROM clientes");
                });
                return withManifest(view, manifestFor(view));
            },
            QStringLiteral("Tabela obrigatória ausente: nota_promissoria_parcelas.")},
        {"not a database",
            [&] {
                // The digest is right, so the file gets as far as being opened, and the message
                // expected is SQLite's own.
                const QByteArray junk(8192, 'x');
                return withManifest(junk, manifestFor(junk));
            },
            QStringLiteral("file is not a database")},
    };

    const QStringList rowsBefore = allRows();
    const QMap<QString, QByteArray> filesBefore = userFiles();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = archivePath(QStringLiteral("refused.zip"));
        writeZip(path, c.archive());
        const TaskOutcome<BackupResult> outcome = restore(path);
        EXPECT_EQ(failureText(outcome), c.message);
        EXPECT_EQ(allRows(), rowsBefore);
        EXPECT_EQ(userFiles(), filesBefore);
        // No copy of the live data was made either: these refusals come before the restore starts
        // to replace anything.
        EXPECT_EQ(preRestoreArchives(), QStringList());
        EXPECT_EQ(QDir(tempDir()).entryList(QDir::Files), QStringList());
    }

    // Files that are no archive at all, or only the start of one, say which they are.
    const QByteArray whole = fileBytes(create().path);
    // The first three do not begin as a zip file does. The last two do, but have lost the end,
    // where a zip keeps its directory and closing record; one missing byte is enough to be
    // reported as truncated.
    const struct
    {
        const char *name;
        QByteArray bytes;
        QString message;
    } files[] = {
        {"empty file", QByteArray(), BackupService::notZipMessage},
        {"text file", "Velmora backup de 2026\n", BackupService::notZipMessage},
        {"a database, not zipped", database, BackupService::notZipMessage},
        {"first half of an archive", whole.left(whole.size() / 2), BackupService::truncatedMessage},
        {"archive without its last byte", whole.chopped(1), BackupService::truncatedMessage},
    };
    for (const auto &file : files) {
        SCOPED_TRACE(file.name);
        const QString path = archivePath(QStringLiteral("refused.zip"));
        writeFile(path, file.bytes);
        const TaskOutcome<BackupResult> outcome = restore(path);
        EXPECT_EQ(failureText(outcome), file.message);
        // The more specific messages all open with the general one, so the user reads that the
        // archive is invalid before reading why.
        EXPECT_TRUE(failureText(outcome).startsWith(BackupService::invalidArchiveMessage));
        EXPECT_EQ(allRows(), rowsBefore);
    }
}

TEST_F(BackupServiceTest, ARowRefusedDuringTheCopyRollsEverythingBack)
{
    fillWithImages();
    // Two clients with one CPF: the archived database lacks the unique index, the live one has it.
    const QByteArray duplicated = alteredDatabase([](SQLite::Database &db) {
        // The index has to go first, or the update itself would fail on the second client.
        db.exec("DROP INDEX clientes_documento_unico");
        db.exec("UPDATE clientes SET documento = '52998224725'");
    });
    const QString path = archivePath(QStringLiteral("duplicated.zip"));
    // The manifest matches the altered database, so the archive passes the checks made beforehand
    // and fails only once rows are being written. That is the case the earlier refusals do not
    // reach: here there is something to roll back.
    writeZip(path, {{"velmora.sqlite", duplicated}, {"manifest.json", manifestFor(duplicated)}});
    const QStringList rowsBefore = allRows();
    const QMap<QString, QByteArray> filesBefore = userFiles();

    const TaskOutcome<BackupResult> outcome = restore(path);

    EXPECT_TRUE(failureText(outcome).contains(QStringLiteral("UNIQUE constraint failed")))
        << failureText(outcome).toStdString();
    EXPECT_EQ(allRows(), rowsBefore);
    EXPECT_EQ(userFiles(), filesBefore);
    // The copy of the data before was made, foreign keys are back on and nothing stays attached.
    EXPECT_EQ(preRestoreArchives().size(), 1);
    // Foreign key enforcement and attached databases belong to a connection, so the question is
    // put through the live database's own one; a new connection would say nothing about what the
    // restore left behind. The second column of database_list is the schema's name.
    const auto state = awaitFuture(database().run([](Connection &c) {
        QStringList schemas;
        c.query(QStringLiteral("PRAGMA database_list"), {},
            [&](SQLite::Statement &row) { schemas << QString::fromStdString(row.getColumn(1).getString()); });
        return std::make_pair(c.db().execAndGet("PRAGMA foreign_keys").getInt(), schemas);
    }));
    EXPECT_EQ(state.first, 1);
    // (The temporary schema is the connection's own, not an attached file.)
    EXPECT_EQ(state.second.filter(QRegularExpression(QStringLiteral("^(?!temp$)"))),
        QStringList{QStringLiteral("main")});
    EXPECT_EQ(QDir(tempDir()).entryList(QDir::Files), QStringList());
}

TEST_F(BackupServiceTest, HostileArchivesAreRefusedOrIgnoredAndWriteNothingOutsideTheCompanyFolder)
{
    fillWithImages();
    const std::vector<TestEntry> real = realEntries();
    const QByteArray database = real.front().bytes;
    // Where a climbing or absolute entry name would land.
    const QString outside
        = QDir(documentsDir())
              .filePath(
                  QStringLiteral("../velmora_hostile_%1.png").arg(QRandomGenerator::global()->generate()));
    // Seen from the documents folder, empresa/../../name goes into the company folder, back out of
    // it and up once more, which is the path in outside. The climbing and the absolute name thus
    // aim at the same file, and one check covers both.
    const QByteArray escaping
        = QStringLiteral("empresa/../../%1").arg(QFileInfo(outside).fileName()).toUtf8();
    const QByteArray absolute = QFileInfo(outside).absoluteFilePath().toUtf8();

    struct Case
    {
        const char *name;
        std::vector<TestEntry> entries;
        QString message; // empty: restored, the odd entries ignored
    };
    // Puts the extra entries between the database and the manifest, where a real archive has its
    // images. The text in assets is what the manifest claims about them, so the two can be made to
    // disagree.
    const auto archive = [&](const QString &assets, std::vector<TestEntry> extra) {
        std::vector<TestEntry> entries{{"velmora.sqlite", database}};
        entries.insert(entries.end(), extra.begin(), extra.end());
        entries.push_back({"manifest.json", manifestFor(database, 4, assets)});
        return entries;
    };
    const auto manifestOnly = [&](const QByteArray &manifest) {
        return std::vector<TestEntry>{{"velmora.sqlite", database}, {"manifest.json", manifest}};
    };
    // 64 MiB of zeros, which deflate shrinks to a tiny fraction. The manifest carries its true
    // digest, so a wrong digest cannot be the reason for the refusal.
    const QByteArray bomb(64 * 1024 * 1024, '\0');
    QByteArray truncated = fileBytes(create().path);
    truncated.truncate(truncated.size() / 2);
    const QString good = QString::fromUtf8(manifestFor(database));

    // The mode 0120777 marks an entry as a symbolic link, whose content is then the path it points
    // to. Where the manifest names such an entry the archive is refused; where it does not, the
    // entry is ignored like other unnamed ones. The last cases each change one value of a valid
    // manifest to another JSON type, working on a copy of the text because replace edits in place.
    const Case cases[] = {
        {"climbing name in the manifest",
            archive(QStringLiteral(R"({"logotipo":"%1"})").arg(QString::fromUtf8(escaping)),
                {{escaping, "evil"}}),
            invalid},
        {"absolute name in the manifest",
            archive(QStringLiteral(R"({"logotipo":"%1"})").arg(QString::fromUtf8(absolute)),
                {{absolute, "evil"}}),
            invalid},
        {"extension with a slash",
            archive(R"({"logotipo":"empresa/logotipo.p/ng"})", {{"empresa/logotipo.p/ng", "evil"}}), invalid},
        {"extension too long",
            archive(R"({"logotipo":"empresa/logotipo.png123"})", {{"empresa/logotipo.png123", "evil"}}),
            invalid},
        {"another key", archive(R"({"fundo":"empresa/fundo.png"})", {{"empresa/fundo.png", "evil"}}),
            invalid},
        {"symbolic link entry",
            archive(R"({"logotipo":"empresa/logotipo.png"})", {{"empresa/logotipo.png", absolute, 0120777}}),
            invalid},
        {"named image missing", archive(R"({"logotipo":"empresa/logotipo.png"})", {}), invalid},
        // libzip will not store a name twice: "#" becomes "g" in the written file.
        {"image named twice",
            archive(R"({"logotipo":"empresa/logotipo.png"})",
                {{"empresa/logotipo.png", "one"}, {"empresa/logotipo.pn#", "two"}}),
            invalid},
        {"entries the manifest does not name",
            archive(
                "{}", {{escaping, "evil"}, {absolute, "evil"}, {"empresa/logotipo.png", "evil", 0120777}}),
            QString()},
        {"zip bomb", std::vector<TestEntry>{{"velmora.sqlite", bomb}, {"manifest.json", manifestFor(bomb)}},
            invalid},
        {"truncated archive", {}, BackupService::truncatedMessage},
        {"manifest not JSON", manifestOnly("{\"app\":"),
            QStringLiteral("O manifesto do backup não é um JSON válido.")},
        {"manifest not an object", manifestOnly("[1]"),
            QStringLiteral("O manifesto do backup não é um objeto JSON.")},
        {"database version as text",
            manifestOnly(
                QString(good).replace("\"databaseVersion\":4", "\"databaseVersion\":\"4\"").toUtf8()),
            QStringLiteral("A versão do banco no manifesto do backup não é um número inteiro.")},
        {"database version with a fraction",
            manifestOnly(QString(good).replace("\"databaseVersion\":4", "\"databaseVersion\":4.5").toUtf8()),
            QStringLiteral("A versão do banco no manifesto do backup não é um número inteiro.")},
        {"application as a number", manifestOnly(QString(good).replace("\"Velmora\"", "1").toUtf8()),
            incompatible},
        {"format as text",
            manifestOnly(QString(good).replace("\"formatVersion\":1", "\"formatVersion\":\"1\"").toUtf8()),
            incompatible},
        {"digest as a number",
            manifestOnly(
                QString(good).replace(QStringLiteral("\"%1\"").arg(sha256Hex(database)), "7").toUtf8()),
            incompatible},
        {"assets as a list", manifestOnly(QString(good).replace("\"assets\":{}", "\"assets\":[]").toUtf8()),
            invalid},
        {"asset name as a number",
            manifestOnly(QString(good).replace("\"assets\":{}", "\"assets\":{\"logotipo\":7}").toUtf8()),
            invalid},
    };

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = archivePath(QStringLiteral("hostile.zip"));
        // A case without entries stands for the archive cut in half, which cannot be built from a
        // list of entries.
        if (c.entries.empty())
            writeFile(path, truncated);
        else
            writeZip(path, c.entries);
        // Both names have the same length, so the offsets and sizes in the zip stay right, and the
        // replacement reaches the name in the entry's header and in the directory at the end.
        // Other archives do not contain the name with "#" and are written back unchanged.
        writeFile(path, fileBytes(path).replace("empresa/logotipo.pn#", "empresa/logotipo.png"));
        // Taken again for each case, because the one case that is restored changes the rows for
        // those after it.
        const QStringList rowsBefore = allRows();
        const QMap<QString, QByteArray> filesBefore = userFiles();

        const TaskOutcome<BackupResult> outcome = restore(path);

        if (c.message.isEmpty()) {
            EXPECT_FALSE(outcome.error) << failureText(outcome).toStdString();
            // The data of the archive, no image (the manifest names none), nothing else written.
            EXPECT_EQ(QDir(companyDir()).entryList(QDir::Files),
                QStringList({QStringLiteral("assinatura.png"), QStringLiteral("logotipo.png")}));
            // The archive had an entry with this very name and other content. The live logo
            // keeping its bytes shows that the entry was not written.
            EXPECT_EQ(fileBytes(logoPath()), QByteArray("logo-bytes-A"));
        } else {
            EXPECT_EQ(failureText(outcome), c.message);
            EXPECT_EQ(allRows(), rowsBefore);
            EXPECT_EQ(userFiles(), filesBefore);
        }
        EXPECT_FALSE(QFileInfo::exists(outside));
        EXPECT_EQ(QDir(tempDir()).entryList(QDir::Files), QStringList());
    }
}

TEST_F(BackupServiceTest, AnArchiveOfAnOlderSchemaRestoresWithTheDefaultsOfTheNewColumns)
{
    fillWithImages();
    const QStringList current = allRows();
    // The same data as a version-3 database: no quote or receipt layout among the preferences.
    const QByteArray version3 = alteredDatabase([](SQLite::Database &db) {
        // Removing the columns and setting user_version go together: the file has to look like
        // version 3 inside, and the manifest below is told the same number.
        db.exec("ALTER TABLE configuracoes_documentos DROP COLUMN modelo_orcamento");
        db.exec("ALTER TABLE configuracoes_documentos DROP COLUMN modelo_recibo");
        db.exec("PRAGMA user_version = 3");
    });
    const QString path = archivePath(QStringLiteral("v3.zip"));
    writeZip(path, {{"velmora.sqlite", version3}, {"manifest.json", manifestFor(version3, 3)}});
    // Leaves the live data short of rows, so the comparison at the end passes only if the archive
    // brought them back.
    exec(QStringLiteral("DELETE FROM auditoria"));

    const TaskOutcome<BackupResult> outcome = restore(path);

    ASSERT_FALSE(outcome.error) << failureText(outcome).toStdString();
    const auto preferences = rows<ConfiguracoesDocumento>();
    ASSERT_EQ(preferences.size(), 1u);
    // The two layouts were not in the archive and come from the column defaults. The two values
    // after them were, and have to survive the move between schemas.
    EXPECT_EQ(preferences[0].modeloOrcamento, QStringLiteral("classico"));
    EXPECT_EQ(preferences[0].modeloRecibo, QStringLiteral("tressa"));
    EXPECT_EQ(preferences[0].validadePadraoDias, 15);
    EXPECT_EQ(preferences[0].observacaoPadrao, QStringLiteral("A"));
    // Everything else as it was archived (the manifest names no image, so no paths).
    const QStringList restored = allRows();
    EXPECT_EQ(restored.size(), current.size());
    // Starts at 1 because row 0 is the company's, whose image paths are gone. The preferences row
    // is skipped too, since its layouts were checked above and may differ from what was there
    // before.
    for (int i = 1; i < current.size(); ++i) {
        if (!current[i].startsWith(QStringLiteral("configuracoes_documentos|"))) {
            EXPECT_EQ(restored[i], current[i]);
        }
    }
}

// An archive of every schema version restores into this one: what the version stored comes back,
// and what it did not know takes its default (an instalment of an older archive is unpaid, without
// a payment date) and works as any other afterwards.
class BackupOfEveryVersionTest : public BackupFixture, public ::testing::WithParamInterface<int>
{
};

TEST_P(BackupOfEveryVersionTest, RestoresIntoTheCurrentSchema)
{
    const int version = GetParam();
    fillWithImages();
    const QByteArray archived = alteredDatabase([version](SQLite::Database &db) {
        // Values are set only for versions that know the column: payments from 5 on, the Pix key
        // and switch from 6 on. This happens before shapeAsVersion gives the database its older
        // form, so what is expected below depends on the version alone.
        if (version >= 5)
            db.exec("UPDATE nota_promissoria_parcelas SET status = 'paga', pago_em = 1741910400 "
                    "WHERE numero_parcela = 1");
        if (version >= 6) {
            db.exec("UPDATE empresas SET chave_pix = '52998224725'");
            db.exec("UPDATE configuracoes_documentos SET mostrar_pix = 0");
        }
        shapeAsVersion(db, version);
    });
    const QString path = archivePath(QStringLiteral("v%1.zip").arg(version));
    writeZip(path, {{"velmora.sqlite", archived}, {"manifest.json", manifestFor(archived, version)}});
    // Empties the live table, so the instalments read below can only come from the archive.
    exec(QStringLiteral("DELETE FROM nota_promissoria_parcelas"));

    const TaskOutcome<BackupResult> outcome = restore(path);
    ASSERT_FALSE(outcome.error) << failureText(outcome).toStdString();

    // The data moves into the current schema; the database must not take over the version number
    // of the archive.
    EXPECT_EQ(awaitFuture(database().run(
                  [](Connection &c) { return c.db().execAndGet("PRAGMA user_version").getInt(); })),
        AppDatabase::schemaVersion);
    EXPECT_EQ(rows<Cliente>().size(), 3u);
    EXPECT_EQ(rows<OrcamentoIten>().size(), 2u);
    // Sorted by number, so index 0 is the instalment marked as paid above and index 1 the one left
    // pending.
    const auto installments = rows<NotaPromissoriaParcela>({}, {}, QStringLiteral("numero_parcela"));
    ASSERT_EQ(installments.size(), 2u);
    // A version 5 archive gives "paga" with its date; a version 4 one gives "pendente" without a
    // date, though the row is the same.
    EXPECT_EQ(installments[0].status, version >= 5 ? QStringLiteral("paga") : QStringLiteral("pendente"));
    EXPECT_EQ(installments[0].pagoEm.has_value(), version >= 5);
    if (version >= 5) {
        EXPECT_EQ(installments[0].pagoEm->toSecsSinceEpoch(), 1741910400);
    }
    EXPECT_EQ(installments[1].status, QStringLiteral("pendente"));
    EXPECT_FALSE(installments[1].pagoEm.has_value());
    EXPECT_EQ(installments[1].valorCentavos, 15000);

    // The Pix key and switch: as archived, or no key and the switch on before they existed.
    const auto companies = rows<Empresa>();
    ASSERT_EQ(companies.size(), 1u);
    EXPECT_EQ(companies[0].chavePix, version >= 6 ? OptText(QStringLiteral("52998224725")) : OptText());
    const auto preferences = rows<ConfiguracoesDocumento>();
    ASSERT_EQ(preferences.size(), 1u);
    // The archive stores the switch as off, the opposite of the default. From version 6 on, a
    // default taken by mistake would therefore show.
    EXPECT_EQ(preferences[0].mostrarPix, version < 6);

    // The search index holds the restored rows and nothing of the replaced ones.
    const QStringList indexed = awaitFuture(database().run([](Connection &c) {
        QStringList out;
        // The first half gives a row for each client, with an empty left side if the index has no
        // entry or one with another text. The second half adds index entries that belong to no
        // client. A good entry reads "1=1", a missing one "=1", a leftover "7=". The indexed text
        // is the folded name followed by two characters of code 3, and nome_ordem has to agree
        // with it.
        c.query(QStringLiteral("SELECT b.rowid, c.id FROM clientes c LEFT JOIN clientes_pesquisa b "
                               "ON b.rowid = c.id AND b.nome = velmora_fold(c.nome) || char(3, 3) "
                               "AND c.nome_ordem || char(3, 3) = b.nome "
                               "UNION ALL SELECT rowid, NULL FROM clientes_pesquisa "
                               "WHERE rowid NOT IN (SELECT id FROM clientes)"),
            {}, [&](SQLite::Statement &row) {
                out << QStringLiteral("%1=%2").arg(QString::fromStdString(row.getColumn(0).getString()),
                    QString::fromStdString(row.getColumn(1).getString()));
            });
        return out;
    }));
    // Three clients, so three pairs: a leftover entry raises the count, and a missing one shows in
    // the comparison of the two sides.
    EXPECT_EQ(indexed.size(), 3) << indexed.join(QLatin1Char(' ')).toStdString();
    for (const QString &pair : indexed)
        EXPECT_EQ(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1))
            << pair.toStdString();

    // So do the home screen's totals.
    EXPECT_EQ(awaitFuture(database().run([](Connection &c) {
        // Compares the stored totals with a fresh count of the rows. A total that is missing gives
        // NULL, which reads as 0 here, so the result is 1 only if both totals exist and agree.
        return c.db()
            .execAndGet("SELECT (SELECT quantidade FROM totais WHERE chave = 'clientes_ativos') = "
                        "(SELECT count(*) FROM clientes WHERE ativo = 1 AND excluido_em IS NULL) AND "
                        "(SELECT sum(quantidade) FROM totais WHERE chave GLOB 'orcamentos:*') = "
                        "(SELECT count(*) FROM orcamentos WHERE excluido_em IS NULL)")
            .getInt();
    })),
        1);

    // The restored instalments take a payment as any other.
    exec(QStringLiteral("UPDATE nota_promissoria_parcelas SET status = 'paga', pago_em = ? WHERE id = ?"),
        {seconds(now), installments[1].id});
    // The second instalment was pending in every version, so this payment adds one: two paid from
    // version 5 on, where the first came back paid, and one before that.
    EXPECT_EQ(rows<NotaPromissoriaParcela>(QStringLiteral("status = 'paga'")).size(), version >= 5 ? 2u : 1u);
}

// Written out one by one, so a new schema version has to be added here to be covered.
INSTANTIATE_TEST_SUITE_P(Versions, BackupOfEveryVersionTest, ::testing::Values(1, 2, 3, 4, 5, 6, 7, 8));

// An archive around a database the release of schema version 4 wrote (its demo data): restored,
// upgraded to the current schema, every row there.
TEST_F(BackupServiceTest, AnArchiveOfADatabaseFromTheSchema4ReleaseRestores)
{
    // Gives the live database three clients of its own. The exact counts below then show that they
    // were replaced: 12 clients, not 15.
    fillWithImages();
    // A bare database file, not an archive, so the test wraps it with a manifest for version 4.
    // The macro has to expand to a string literal for QStringLiteral to take it.
    QFile file(QStringLiteral(VELMORA_SCHEMA4_DATABASE));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray archived = file.readAll();
    const QString path = archivePath(QStringLiteral("release-v4.zip"));
    writeZip(path, {{"velmora.sqlite", archived}, {"manifest.json", manifestFor(archived, 4)}});

    const TaskOutcome<BackupResult> outcome = restore(path);
    ASSERT_FALSE(outcome.error) << failureText(outcome).toStdString();

    EXPECT_EQ(awaitFuture(database().run(
                  [](Connection &c) { return c.db().execAndGet("PRAGMA user_version").getInt(); })),
        AppDatabase::schemaVersion);
    // The counts the release's demo data holds.
    EXPECT_EQ(rows<Cliente>().size(), 12u);
    EXPECT_EQ(rows<NotasPromissoria>().size(), 3u);
    const auto installments = rows<NotaPromissoriaParcela>();
    EXPECT_EQ(installments.size(), 12u);
    // Version 4 had no payment date, so each instalment has to arrive without one.
    for (const NotaPromissoriaParcela &installment : installments)
        EXPECT_FALSE(installment.pagoEm.has_value());
}

// An archive the backup screen of the schema-7 release made, kept as it came: restored, upgraded,
// searched through the index filled afresh (two letters find a name by its last two as well), and
// counted by the totals.
TEST_F(BackupServiceTest, AnArchiveMadeByTheSchema7ReleaseRestores)
{
    fillWithImages();
    const QString path = archivePath(QStringLiteral("release-v7.zip"));
    // Unlike the version 4 database, this file is a complete archive with its own manifest, so
    // nothing is built around it. The test restores a copy and leaves the original alone.
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_SCHEMA7_ARCHIVE), path));

    const TaskOutcome<BackupResult> outcome = restore(path);
    ASSERT_FALSE(outcome.error) << failureText(outcome).toStdString();

    EXPECT_EQ(awaitFuture(database().run(
                  [](Connection &c) { return c.db().execAndGet("PRAGMA user_version").getInt(); })),
        AppDatabase::schemaVersion);
    // The counts the release's demo data holds.
    EXPECT_EQ(rows<Cliente>().size(), 12u);
    EXPECT_EQ(rows<Orcamento>().size(), 6u);
    EXPECT_EQ(rows<Recibo>().size(), 4u);
    EXPECT_EQ(rows<NotasPromissoria>().size(), 3u);
    EXPECT_EQ(rows<NotaPromissoriaParcela>().size(), 12u);
    const auto findings
        = awaitFuture(database().run([](Connection &c) { return derivedDataFindings(c.db()); }));
    // Each finding becomes a failure with its own text, so one run shows every problem in the
    // derived data instead of stopping at the first.
    for (const std::string &finding : findings)
        ADD_FAILURE() << finding;

    ClientsRepository clients(database());
    // "ma" opens "Maria da Silva" and closes "Carlos Eduardo Lima", so the two names checked below
    // cover a match at the start and one in the last two letters. The index is used as the restore
    // left it, without filling it again here.
    auto list = clients.watch(QStringLiteral("ma"), std::nullopt, std::nullopt, std::nullopt, 60);
    QStringList names;
    for (const Cliente &client : firstValue<std::vector<Cliente>>(*list))
        names << client.nome;
    EXPECT_TRUE(names.contains(QStringLiteral("Carlos Eduardo Lima"))) << names.join(", ").toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("Maria da Silva"))) << names.join(", ").toStdString();
}
