/*
 * Reads and writes ZIP archives through libzip. The reader opens an archive with consistency
 * checks, indexes its entry names once, then looks an entry up by exact name and streams its
 * decompressed bytes to a sink under size limits, reporting trouble as a ZipError of a given kind.
 * The writer only registers sources as entries are added; compression happens in writeTo, which
 * closes the archive into a memory buffer and copies that buffer to the device. Source files must
 * therefore stay in place, and producers stay callable, until writeTo returns, and it has to be
 * the last call.
 */
#include "features/backup/data/zip_archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QScopeGuard>
#include <cstring>
#include <zip.h>

namespace {

constexpr qint64 chunkSize = 256 * 1024;

// libzip takes file names in UTF-8 on Windows and in the local 8-bit encoding elsewhere.
QByteArray nativeName(const QString &path)
{
#ifdef Q_OS_WIN
    return QDir::toNativeSeparators(path).toUtf8();
#else
    return QFile::encodeName(path);
#endif
}

// The text belongs to the error object, so it is copied into a QString before the caller releases
// or reuses that object.
QString errorText(zip_error_t *error)
{
    return QString::fromUtf8(zip_error_strerror(error));
}

QString codeText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = errorText(&error);
    zip_error_fini(&error);
    return text;
}

} // namespace

// ---- reading ----

ZipReader::ZipReader(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        throw AppError(
            QStringLiteral("Não foi possível ler o arquivo %1.").arg(QDir::toNativeSeparators(path)));
    // A size of 0 is settled here with a reason of its own instead of being left to zip_open.
    if (info.size() == 0)
        throw ZipError(ZipError::Kind::NotZip, QStringLiteral("Arquivo vazio."));
    int code = 0;
    // Consistency checks compare each local header with the central directory, so an archive
    // whose two directories disagree is refused instead of read one way or the other.
    m_zip = zip_open(nativeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!m_zip) {
        // The directory sits at the end of an archive: a file cut short while being copied or
        // downloaded still starts with an entry's signature but has no directory left to find.
        ZipError::Kind kind = ZipError::Kind::Malformed;
        if (code == ZIP_ER_NOZIP) {
            QFile file(path);
            // A file that cannot be opened, or has fewer than four bytes, fails this comparison
            // and counts as NotZip. Open errors other than ZIP_ER_NOZIP keep the kind Malformed.
            const bool startsAsZip
                = file.open(QIODevice::ReadOnly) && file.read(4) == QByteArray("PK\x03\x04", 4);
            kind = startsAsZip ? ZipError::Kind::Truncated : ZipError::Kind::NotZip;
        }
        throw ZipError(kind, codeText(code));
    }
    const zip_int64_t count = zip_get_num_entries(m_zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        // Raw names are the bytes stored in the archive, without charset conversion, so lookups
        // compare exactly those bytes. An entry without a name is skipped and cannot be found.
        const char *name = zip_get_name(m_zip, zip_uint64_t(i), ZIP_FL_ENC_RAW);
        if (!name)
            continue;
        const QByteArray key(name);
        // The first index is kept and the name marked as repeated. Opening still succeeds: a
        // duplicate matters only when find is asked for that name.
        if (m_names.contains(key))
            m_repeated.insert(key);
        else
            m_names.insert(key, i);
    }
}

ZipReader::~ZipReader()
{
    if (m_zip)
        zip_discard(m_zip);
}

// Gives the entry's index, or nothing when the name is absent. A name that occurs twice throws,
// because choosing either entry could differ from what another ZIP tool would show.
std::optional<qint64> ZipReader::find(const QByteArray &name) const
{
    const auto found = m_names.constFind(name);
    if (found == m_names.constEnd())
        return std::nullopt;
    if (m_repeated.contains(name))
        throw ZipError(
            ZipError::Kind::Refused, QStringLiteral("Entrada repetida: %1").arg(QString::fromUtf8(name)));
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(m_zip, zip_uint64_t(*found), 0, &system, &attributes) == 0
        && system == ZIP_OPSYS_UNIX) {
        // The Unix file type sits in the upper half; 0 (not recorded) and regular files pass.
        const zip_uint32_t type = (attributes >> 16) & 0170000;
        if (type != 0 && type != 0100000)
            throw ZipError(
                ZipError::Kind::Refused, QStringLiteral("Entrada especial: %1").arg(QString::fromUtf8(name)));
    }
    return *found;
}

// Hands the entry to the sink in pieces as they are decompressed, before its checksum and length
// have been confirmed. The sink may thus have received data when this throws, and the caller must
// then discard it.
void ZipReader::read(qint64 index, const std::function<void(const char *, qint64)> &sink, qint64 limit) const
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(m_zip, zip_uint64_t(index), 0, &stat) != 0)
        throw ZipError(ZipError::Kind::Malformed, errorText(zip_get_error(m_zip)));
    // The declared size allows an early refusal before anything is decompressed. It is only a
    // claim, so the loop below counts the real bytes as well.
    const bool sized = stat.valid & ZIP_STAT_SIZE;
    if (sized && stat.size > zip_uint64_t(limit))
        throw ZipError(ZipError::Kind::Refused, QStringLiteral("Entrada grande demais."));
    const qint64 compressed = (stat.valid & ZIP_STAT_COMP_SIZE) ? qint64(stat.comp_size) : 0;
    // Bounds the expansion relative to the compressed size. The floor lets small, highly
    // repetitive entries through, and a compressed size of 0 or unknown counts as 1, making the
    // bound the larger of bombFloor and bombRatio.
    const qint64 ratioLimit = qMax(bombFloor, bombRatio * qMax<qint64>(compressed, 1));

    zip_file_t *file = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
    if (!file)
        throw ZipError(ZipError::Kind::Damaged, errorText(zip_get_error(m_zip)));
    const auto closing = qScopeGuard([file] { zip_fclose(file); });
    std::unique_ptr<char[]> buffer(new char[chunkSize]);
    qint64 total = 0;
    for (;;) {
        const zip_int64_t got = zip_fread(file, buffer.get(), chunkSize);
        if (got < 0)
            throw ZipError(ZipError::Kind::Damaged, errorText(zip_file_get_error(file)));
        if (got == 0)
            break;
        total += got;
        // Checked before the piece is passed on, so the sink never gets more than either bound.
        if (total > limit || total > ratioLimit)
            throw ZipError(ZipError::Kind::Refused, QStringLiteral("Entrada grande demais."));
        sink(buffer.get(), got);
    }
    // libzip checks the CRC at the end of the data; the length is checked here as well.
    if (sized && zip_uint64_t(total) != stat.size)
        throw ZipError(ZipError::Kind::Damaged, codeText(ZIP_ER_INCONS));
}

// Collects the whole entry in memory, so the limit also bounds the allocation. A failure in read
// propagates and no partial content is returned.
QByteArray ZipReader::readAll(qint64 index, qint64 limit) const
{
    QByteArray bytes;
    read(
        index, [&](const char *data, qint64 size) { bytes.append(data, size); }, limit);
    return bytes;
}

// ---- writing ----

// An entry whose bytes are produced when libzip comes to it.
struct ZipWriter::Produced
{
    std::function<QByteArray()> produce;
    time_t modified = 0;
    QByteArray bytes;
    qint64 position = 0;
    // An exception must not travel through libzip's C code, so it is parked here and rethrown by
    // writeTo.
    std::exception_ptr failure;
    zip_error_t error;

    static zip_int64_t callback(void *context, void *data, zip_uint64_t length, zip_source_cmd_t command)
    {
        auto *self = static_cast<Produced *>(context);
        switch (command) {
        case ZIP_SOURCE_OPEN:
            try {
                self->bytes = self->produce();
                self->position = 0;
            } catch (...) {
                self->failure = std::current_exception();
                zip_error_set(&self->error, ZIP_ER_INTERNAL, 0);
                return -1;
            }
            return 0;
        case ZIP_SOURCE_READ: {
            // With 10000 bytes and requests of 8192, the reads return 8192, 1808 and then 0, which
            // tells libzip the data has ended.
            const qint64 count = qMin<qint64>(qint64(length), self->bytes.size() - self->position);
            std::memcpy(data, self->bytes.constData() + self->position, size_t(count));
            self->position += count;
            return count;
        }
        case ZIP_SOURCE_CLOSE:
            return 0;
        case ZIP_SOURCE_STAT: {
            auto *stat = static_cast<zip_stat_t *>(data);
            zip_stat_init(stat);
            // Only the time is declared. The size is left out because the bytes do not exist until
            // the source is opened.
            stat->mtime = self->modified;
            stat->valid |= ZIP_STAT_MTIME;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&self->error, data, length);
        case ZIP_SOURCE_FREE:
            // Nothing to release: m_produced owns the object, not libzip.
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default:
            zip_error_set(&self->error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }
};

ZipWriter::ZipWriter(const QDateTime &modified)
    : m_modified(time_t(modified.toSecsSinceEpoch()))
{
    zip_error_t error;
    zip_error_init(&error);
    // The archive is built in memory and written out at the end, so the caller decides where it
    // goes and how it reaches the disk.
    m_buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (m_buffer) {
        // The archive takes over one reference to the buffer and drops it on closing. The extra
        // one keeps the buffer readable for writeTo, and the destructor gives it back.
        zip_source_keep(m_buffer);
        m_zip = zip_open_from_source(m_buffer, ZIP_TRUNCATE, &error);
    }
    if (!m_zip) {
        const QString text = errorText(&error);
        zip_error_fini(&error);
        throw AppError(QStringLiteral("Não foi possível criar o arquivo ZIP: %1").arg(text));
    }
    zip_error_fini(&error);
}

ZipWriter::~ZipWriter()
{
    // Discarding comes first because it releases the entry sources, whose callbacks still point at
    // the Produced objects. After a successful writeTo, m_zip is null and this step is skipped.
    if (m_zip)
        zip_discard(m_zip);
    if (m_buffer)
        zip_source_free(m_buffer);
    for (const auto &produced : m_produced)
        zip_error_fini(&produced->error);
}

void ZipWriter::_add(const QByteArray &name, zip_source *source)
{
    const auto fail = [&] {
        throw AppError(
            QStringLiteral("Não foi possível criar o arquivo ZIP: %1").arg(errorText(zip_get_error(m_zip))));
    };
    if (!source)
        fail();
    // On success the archive owns the source, so the later failures must not free it; on a
    // negative index it still belongs to this method.
    const zip_int64_t index = zip_file_add(m_zip, name.constData(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        fail();
    }
    if (zip_set_file_compression(m_zip, zip_uint64_t(index), ZIP_CM_DEFLATE, 6) != 0
        || zip_file_set_mtime(m_zip, zip_uint64_t(index), m_modified, 0) != 0)
        fail();
}

void ZipWriter::addFile(const QByteArray &name, const QString &path)
{
    // Offset 0 and length -1 mean the whole file. Its content is read when writeTo closes the
    // archive.
    _add(name, zip_source_file(m_zip, nativeName(path).constData(), 0, -1));
}

void ZipWriter::addBytes(const QByteArray &name, const QByteArray &bytes)
{
    // An empty entry has no data: libzip does not take a buffer of length 0 over, so one allocated
    // for it would never be freed.
    if (bytes.isEmpty()) {
        _add(name, zip_source_buffer(m_zip, nullptr, 0, 0));
        return;
    }
    // Copied (freep = 1) so the source does not depend on the QByteArray's lifetime.
    void *copy = malloc(size_t(bytes.size()));
    if (!copy)
        throw std::bad_alloc();
    std::memcpy(copy, bytes.constData(), size_t(bytes.size()));
    zip_source *source = zip_source_buffer(m_zip, copy, zip_uint64_t(bytes.size()), 1);
    // Without a source nobody has taken the copy over, so it is freed here; _add then turns the
    // null source into an AppError.
    if (!source)
        free(copy);
    _add(name, source);
}

void ZipWriter::addProduced(const QByteArray &name, std::function<QByteArray()> produce)
{
    auto produced = std::make_shared<Produced>();
    produced->produce = std::move(produce);
    produced->modified = m_modified;
    // Must precede zip_source_function, which may already invoke the callback. The shared pointer
    // keeps the object's address fixed while m_produced grows.
    zip_error_init(&produced->error);
    m_produced.push_back(produced);
    _add(name, zip_source_function(m_zip, &Produced::callback, produced.get()));
}

void ZipWriter::writeTo(QIODevice &out)
{
    // All compression and every producer run inside this call. If a producer threw, its own
    // exception is passed on in preference to libzip's general error text.
    if (zip_close(m_zip) != 0) {
        for (const auto &produced : m_produced) {
            if (produced->failure)
                std::rethrow_exception(produced->failure);
        }
        throw AppError(
            QStringLiteral("Não foi possível criar o arquivo ZIP: %1").arg(errorText(zip_get_error(m_zip))));
    }
    // A successful close has already freed the archive, so the pointer is cleared to keep the
    // destructor from discarding it again. After a failed close it stays set and the destructor
    // releases it.
    m_zip = nullptr;
    if (zip_source_open(m_buffer) != 0)
        throw AppError(QStringLiteral("Não foi possível criar o arquivo ZIP."));
    const auto closing = qScopeGuard([this] { zip_source_close(m_buffer); });
    std::unique_ptr<char[]> chunk(new char[chunkSize]);
    for (;;) {
        const zip_int64_t got = zip_source_read(m_buffer, chunk.get(), chunkSize);
        if (got < 0)
            throw AppError(QStringLiteral("Não foi possível criar o arquivo ZIP."));
        if (got == 0)
            break;
        // A short write counts as a failure too, so a full disk cannot pass for a finished
        // archive.
        if (out.write(chunk.get(), got) != got)
            throw AppError(out.errorString());
    }
}
