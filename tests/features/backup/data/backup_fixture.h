/*
 * Supplies backup tests with a database of known rows, two image files and helpers to read, alter
 * and write zip archives. A test fills the data, creates an archive or assembles one from entries,
 * restores it, and compares the state before and after. For that comparison database rows are
 * flattened to text lines and folders to maps from relative path to bytes, so plain equality is
 * enough. Each create or restore builds its own service over the fixture's temporary directory and
 * clock, and waits for the task before returning.
 */
#pragma once

#include "core/database/connection.h"
#include "core/database/search_folding.h"
#include "features/backup/data/backup_service.h"
#include "features/repository_fixture.h"
#include "support/task_outcome.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <optional>
#include <vector>
#include <zip.h>

// One entry of an archive as a test writes or reads it.
struct TestEntry
{
    TestEntry(QByteArray name, QByteArray bytes, std::optional<quint32> unixMode = std::nullopt,
        int method = ZIP_CM_DEFLATE)
        : name(std::move(name))
        , bytes(std::move(bytes))
        , unixMode(unixMode)
        , method(method)
    { }
    // Kept as raw bytes, so a test can use a name that is not valid text.
    QByteArray name;
    QByteArray bytes;
    std::optional<quint32> unixMode; // recorded file type and permissions, when set
    // Filled by readZip from the stored entry; writeZip leaves the choice of compression to
    // libzip.
    int method = ZIP_CM_DEFLATE;
};

// Writes an archive holding exactly these entries, in order.
inline void writeZip(const QString &path, const std::vector<TestEntry> &entries)
{
    int code = 0;
    // The truncate flag drops the contents of an existing file, so no earlier entries remain
    // beside the new ones.
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(archive, nullptr) << code;
    for (const TestEntry &entry : entries) {
        // libzip neither copies nor frees this buffer and reads it only at zip_close. The loop
        // must therefore refer to the caller's entries; a copy made for each turn would be gone by
        // then.
        zip_source_t *source
            = zip_source_buffer(archive, entry.bytes.constData(), zip_uint64_t(entry.bytes.size()), 0);
        // The raw flag stores the name's bytes unchanged. Without the overwrite flag, a second
        // entry of the same name is refused and the assertion stops the writing.
        const zip_int64_t index = zip_file_add(archive, entry.name.constData(), source, ZIP_FL_ENC_RAW);
        ASSERT_GE(index, 0) << zip_strerror(archive);
        // The Unix mode sits in the upper 16 bits of the attributes: a symbolic link with mode
        // octal 120777 is 0xA1FF, stored as 0xA1FF0000.
        if (entry.unixMode)
            zip_file_set_external_attributes(
                archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, *entry.unixMode << 16);
    }
    // The archive is written to disk only here, so problems with the data or the path can first
    // show up at this call.
    ASSERT_EQ(zip_close(archive), 0) << zip_strerror(archive);
}

// Every entry of an archive in its stored order, with its compression method.
inline std::vector<TestEntry> readZip(const QString &path)
{
    std::vector<TestEntry> entries;
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    EXPECT_NE(archive, nullptr) << code;
    // A function that returns a value cannot use a fatal assertion, so a failed open is recorded
    // and gives an empty list.
    if (!archive)
        return entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t stat;
        // Going by index keeps the stored order and also reaches entries that share a name.
        zip_stat_index(archive, zip_uint64_t(i), 0, &stat);
        // The size is the uncompressed one, so a single read can fill the buffer. The Unix mode is
        // not read back, so entries written out again carry none.
        TestEntry entry{
            QByteArray(stat.name), QByteArray(qsizetype(stat.size), '\0'), std::nullopt, stat.comp_method};
        zip_file_t *file = zip_fopen_index(archive, zip_uint64_t(i), 0);
        EXPECT_EQ(zip_fread(file, entry.bytes.data(), stat.size), zip_int64_t(stat.size));
        zip_fclose(file);
        entries.push_back(entry);
    }
    // Closes the archive without writing anything to it.
    zip_discard(archive);
    return entries;
}

// A missing or unreadable file gives the same empty result as an empty file.
inline QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates missing parent folders and replaces the contents of an existing file.
inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

inline QString sha256Hex(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Every row of the twelve tables, each as "table|value|value…" with NULL spelled out, in rowid order.
inline QStringList tableRows(SQLite::Database &db)
{
    QStringList rows;
    for (const QString &table : BackupService::tableNames()) {
        // Without the explicit order SQLite may return rows in another sequence, and two equal
        // databases could compare as different.
        SQLite::Statement select(
            db, QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table).toStdString());
        while (select.executeStep()) {
            QString row = table;
            for (int i = 0; i < select.getColumnCount(); ++i) {
                const SQLite::Column column = select.getColumn(i);
                // NULL must differ from empty text: the values 1, empty text and NULL in table t
                // give "t|1||<null>".
                row += QLatin1Char('|')
                    + (column.isNull() ? QStringLiteral("<null>")
                                       : QString::fromStdString(column.getString()));
            }
            rows << row;
        }
    }
    return rows;
}

// A documents directory with a database holding rows in all twelve tables and both company images,
// a temporary directory of its own for the service, and ways to compare the data before and after.
class BackupFixture : public RepositoryFixture
{
protected:
    QString tempDir() const { return m_temp.path(); }
    QString companyDir() const { return QDir(documentsDir()).filePath(QStringLiteral("empresa")); }
    QString logoPath() const { return QDir(companyDir()).filePath(QStringLiteral("logotipo.png")); }
    QString signaturePath() const { return QDir(companyDir()).filePath(QStringLiteral("assinatura.png")); }

    // A null database or an empty folder stands for the fixture's own, so a restore elsewhere
    // passes both; the temporary directory and clock stay the same.
    BackupService service(AppDatabase *other = nullptr, const QString &documents = {})
    {
        return BackupService(other ? *other : database(), documents.isEmpty() ? documentsDir() : documents,
            tempDir(), clock());
    }

    // Rows in every table (a quote with items, a receipt, a note with instalments, preferences, a
    // printer, a migration record and the audit rows), `tag` making them differ between fixtures.
    static void fill(AppDatabase &db, const QString &tag, const QString &logo, const QString &signature)
    {
        awaitFuture(db.run([=](Connection &c) {
            c.transaction([&] {
                // An empty image path is bound as NULL, which gives a company without that image.
                c.execute(
                    QStringLiteral(
                        "INSERT INTO empresas (razao_social, documento, logotipo_path, assinatura_path) "
                        "VALUES (?, '11222333000181', ?, ?)"),
                    {QStringLiteral("Oficina ") + tag, logo.isEmpty() ? QVariant() : QVariant(logo),
                        signature.isEmpty() ? QVariant() : QVariant(signature)});
                // The rows below refer to clients 1, 2 and 3 by literal id, which holds only when
                // the tables start without earlier rows. Parents are inserted before the rows that
                // point at them, as foreign keys require.
                for (int i = 1; i <= 3; ++i) {
                    c.execute(QStringLiteral("INSERT INTO clientes (nome, documento, email, cidade, uf) "
                                             "VALUES (?, ?, ?, 'Santos', 'SP')"),
                        {QStringLiteral("Cliente %1 %2").arg(tag).arg(i),
                            QStringLiteral("5299822472%1").arg(i),
                            QStringLiteral("c%1@%2.com").arg(i).arg(tag)});
                }
                // The dates are Unix seconds; the two differ by 604800, so the quote is valid for
                // seven days.
                c.execute(QStringLiteral("INSERT INTO orcamentos (numero, cliente_id, cliente_nome, "
                                         "data_emissao, data_validade, "
                                         "total_centavos) VALUES (1, 1, ?, 1741964400, 1742569200, 12345)"),
                    {tag});
                // The quantity is in thousandths: 1500 is 1.5 units, and at 1000 centavos each
                // that makes 1500.
                for (int i = 1; i <= 2; ++i) {
                    c.execute(
                        QStringLiteral(
                            "INSERT INTO orcamento_itens (orcamento_id, descricao, quantidade_milesimos, "
                            "valor_unitario_centavos, subtotal_centavos, total_centavos, ordem) "
                            "VALUES (1, ?, 1500, 1000, 1500, 1500, ?)"),
                        {QStringLiteral("Item %1 %2").arg(tag).arg(i), i});
                }
                c.execute(QStringLiteral("INSERT INTO recibos (numero, cliente_id, orcamento_origem_id, "
                                         "valor_centavos, descricao, "
                                         "data_emissao) VALUES (1, 2, 1, 5000, ?, 1741964400)"),
                    {QStringLiteral("Serviço ") + tag});
                c.execute(
                    QStringLiteral(
                        "INSERT INTO notas_promissorias (numero, cliente_id, emitente, beneficiario, "
                        "valor_total_centavos, quantidade_parcelas) VALUES (1, 3, ?, 'Oficina', 30000, 2)"),
                    {tag});
                // Two parts of 15000 make up the note's 30000. The step of 2592000 seconds is 30
                // days, so they fall due at 1744556400 and 1747148400.
                for (int i = 1; i <= 2; ++i) {
                    c.execute(
                        QStringLiteral(
                            "INSERT INTO nota_promissoria_parcelas (nota_promissoria_id, numero_parcela, "
                            "vencimento, valor_centavos) VALUES (1, ?, ?, 15000)"),
                        {i, 1741964400 + i * 2592000});
                }
                c.execute(
                    QStringLiteral(
                        "INSERT INTO configuracoes_documentos (validade_padrao_dias, observacao_padrao, "
                        "modelo_orcamento, modelo_recibo) VALUES (15, ?, 'moderno', 'classico')"),
                    {tag});
                c.execute(
                    QStringLiteral(
                        "INSERT INTO impressoras_termicas (nome, identificador, padrao) VALUES (?, ?, 1)"),
                    {tag, QStringLiteral("00:11:22:") + tag});
                // Having no condition, this sets every existing sequence row to 1, the number used
                // by the quote, receipt and note above.
                c.execute(QStringLiteral("UPDATE sequencias_documentos SET ultimo_numero = 1"));
                c.execute(
                    QStringLiteral(
                        "INSERT INTO migrations_log (versao_inicial, versao_final, iniciado_em, resultado) "
                        "VALUES (3, 4, 1741964400, ?)"),
                    {tag});
                c.execute(QStringLiteral("INSERT INTO auditoria (entidade, registro_id, acao, detalhes) "
                                         "VALUES ('orcamento', 1, "
                                         "'criado', ?)"),
                    {QStringLiteral("Orçamento 1 ") + tag});
            });
        }));
    }

    // The fixture's own data: rows tagged "A" and two small images.
    void fillWithImages()
    {
        // Plain text rather than PNG data is enough where files are compared byte by byte. The
        // same path helpers name the files and fill the company row, so the two agree.
        writeFile(logoPath(), QByteArray("logo-bytes-A"));
        writeFile(signaturePath(), QByteArray("signature-bytes-A"));
        fill(database(), QStringLiteral("A"), logoPath(), signaturePath());
    }

    // Two rows an older version let through: an item of a quote that is not there, and one more
    // item pointing at the same missing quote. Written with foreign keys off, as that version did.
    static void addOrphanRows(AppDatabase &db)
    {
        awaitFuture(db.run([](Connection &c) {
            c.execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
            for (int i = 1; i <= 2; ++i)
                c.execute(QStringLiteral("INSERT INTO orcamento_itens (orcamento_id, descricao, "
                                         "quantidade_milesimos, valor_unitario_centavos, subtotal_centavos, "
                                         "total_centavos) VALUES (9999, ?, 1000, 100, 100, 100)"),
                    {QStringLiteral("Item sem orçamento %1").arg(i)});
            // The setting belongs to the connection and would otherwise stay off for later jobs.
            // Turning it on does not check existing rows, so the orphans remain.
            c.execute(QStringLiteral("PRAGMA foreign_keys = ON"));
        }));
    }

    QString restoreLogPath() const
    {
        return QDir(documentsDir()).filePath(QStringLiteral("logs/restore.log"));
    }

    QStringList rowsOf(AppDatabase &db)
    {
        // The rows are read in a job of the given database, so this also works for a second
        // database that was restored into.
        return awaitFuture(db.run([](Connection &c) { return tableRows(c.db()); }));
    }
    QStringList allRows() { return rowsOf(database()); }

    // Every file under a folder, by relative path, with its bytes.
    static QMap<QString, QByteArray> filesUnder(const QString &folder)
    {
        QMap<QString, QByteArray> files;
        // Hidden and system entries are included so that a leftover of that kind shows up in a
        // comparison; empty folders do not appear.
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            files.insert(QDir(folder).relativeFilePath(path), fileBytes(path));
        }
        return files;
    }

    // The documents folder without the database file and the archives made before restores.
    QMap<QString, QByteArray> userFiles()
    {
        QMap<QString, QByteArray> files = filesUnder(documentsDir());
        // Only this exact name is dropped; a journal file beside the database would still be
        // listed.
        files.remove(QStringLiteral("velmora.sqlite"));
        // keys() returns a separate list, so removing from the map does not disturb the loop.
        for (const QString &name : files.keys()) {
            if (name.startsWith(QStringLiteral("Velmora_Antes_Restauracao_")))
                files.remove(name);
        }
        return files;
    }

    QStringList preRestoreArchives() const
    {
        // Gives bare file names, without the folder.
        return QDir(documentsDir()).entryList({QStringLiteral("Velmora_Antes_Restauracao_*")}, QDir::Files);
    }

    BackupResult create(bool beforeRestore = false)
    {
        // A named local keeps the service alive until the awaited task has finished.
        BackupService backup = service();
        return awaitTask(backup.create(beforeRestore));
    }

    // Returns the outcome rather than the bare result, so a test can look at a restore that did
    // not succeed.
    TaskOutcome<BackupResult> restore(
        const QString &path, AppDatabase *other = nullptr, const QString &documents = {})
    {
        BackupService backup = service(other, documents);
        return awaitOutcome(backup.restore(path));
    }

    // The entries of a real archive of the fixture's data.
    std::vector<TestEntry> realEntries()
    {
        const BackupResult made = create();
        auto entries = readZip(made.path);
        // The entries already hold their own bytes, so the archive can go; otherwise it would
        // appear among the files a test looks at later.
        QFile::remove(made.path);
        return entries;
    }

    // Points into the vector, so it is valid only until the vector grows or loses entries. With
    // duplicate names the first one is returned, and with no match null.
    static TestEntry *entryNamed(std::vector<TestEntry> &entries, const QByteArray &name)
    {
        for (TestEntry &entry : entries) {
            if (entry.name == name)
                return &entry;
        }
        return nullptr;
    }

    // A manifest as this application writes it, over `database`.
    static QByteArray manifestFor(
        const QByteArray &database, int version = 4, const QString &assets = QStringLiteral("{}"))
    {
        // The assets text is inserted as JSON without quotes, so it must be a complete object. The
        // hash and the assets are filled in by one call, which keeps a percent sign followed by a
        // digit in the assets from being taken as a placeholder.
        return QStringLiteral(
            R"({"app":"Velmora","formatVersion":1,"databaseVersion":%1,"createdAt":"2025-03-14T15:30:00.000","sha256":"%2","assets":%3})")
            .arg(version)
            .arg(sha256Hex(database), assets)
            .toUtf8();
    }

    // A database file shaped by `change` (run on a copy of the fixture's database), as archive bytes.
    QByteArray alteredDatabase(const std::function<void(SQLite::Database &)> &change)
    {
        const QString copy = QDir(tempDir()).filePath(QStringLiteral("altered.sqlite"));
        // VACUUM INTO refuses a target that already has content, so a leftover copy is removed
        // first.
        QFile::remove(copy);
        // Copies the committed data into one separate file and leaves the fixture's database
        // unchanged. The path stands inside a quoted SQL literal, hence the escaping.
        exec(QStringLiteral("VACUUM INTO '%1'").arg(BackupService::_escape(copy)));
        {
            // The inner block closes the connection before the file is read, so the bytes include
            // what the change wrote.
            SQLite::Database db(copy.toStdString(), SQLite::OPEN_READWRITE);
            // The search index's triggers fold client names with the application's function.
            SearchFolding::registerFunction(db.getHandle());
            change(db);
        }
        const QByteArray bytes = fileBytes(copy);
        QFile::remove(copy);
        return bytes;
    }

    // Archives written by a test get a directory of their own, apart from the documents folder and
    // the service's temporary one, so they do not show up in comparisons of either.
    QString archivePath(const QString &name) const { return QDir(m_archives.path()).filePath(name); }

private:
    QTemporaryDir m_temp;
    QTemporaryDir m_archives;
};
