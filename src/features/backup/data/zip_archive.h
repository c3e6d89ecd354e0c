#pragma once

#include "core/errors.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QIODevice;
struct zip;
struct zip_source;

// Why reading an archive failed; the backup turns each kind into the message for the user.
class ZipError : public AppError
{
public:
    enum class Kind {
        NotZip, // empty, or not a ZIP archive at all
        Truncated, // starts as a ZIP archive but its end (the central directory) is missing
        Malformed, // an inconsistent directory
        Refused, // an entry too large, a ZIP bomb, a name given twice, a link or folder entry
        Damaged, // compressed data that does not inflate or whose CRC does not match
    };
    ZipError(Kind kind, const QString &detail)
        : AppError(detail)
        , m_kind(kind)
    { }
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

// Reads a ZIP archive from an untrusted source. Entries are found by their exact stored name and
// only regular files are handed out; what an entry decompresses to is bounded, so that a small
// archive cannot fill the disk or the memory.
class ZipReader
{
public:
    // Larger entries are refused, whatever the archive declares.
    static constexpr qint64 maxEntrySize = qint64(2) << 30;
    // Beyond `bombFloor` decompressed bytes, more than `bombRatio` times the compressed size is
    // refused: Deflate cannot reach ~1 000:1 on real data, SQLite pages and images stay far below.
    static constexpr qint64 bombRatio = 200;
    static constexpr qint64 bombFloor = qint64(16) << 20;

    // Opens the archive; fails with AppError when the file cannot be read and with ZipError
    // (Malformed) when it is not a consistent ZIP archive.
    explicit ZipReader(const QString &path);
    ~ZipReader();
    ZipReader(const ZipReader &) = delete;
    ZipReader &operator=(const ZipReader &) = delete;

    // The index of the entry stored under exactly `name`, or nothing. A name stored twice, or an
    // entry that is a symbolic link or a folder, is refused.
    std::optional<qint64> find(const QByteArray &name) const;

    // Streams the entry's decompressed bytes to `sink`, in chunks, within `limit` bytes.
    void read(qint64 index, const std::function<void(const char *, qint64)> &sink,
        qint64 limit = maxEntrySize) const;
    QByteArray readAll(qint64 index, qint64 limit) const;

private:
    zip *m_zip = nullptr;
    QHash<QByteArray, qint64> m_names;
    QSet<QByteArray> m_repeated;
};

// Builds a ZIP archive whose entries are compressed with Deflate (level 6), in the order added.
// Entries are read and compressed by writeTo(), so a file entry is streamed from disk.
class ZipWriter
{
public:
    explicit ZipWriter(const QDateTime &modified);
    ~ZipWriter();
    ZipWriter(const ZipWriter &) = delete;
    ZipWriter &operator=(const ZipWriter &) = delete;

    void addFile(const QByteArray &name, const QString &path);
    void addBytes(const QByteArray &name, const QByteArray &bytes);
    // The bytes are produced when the entry is written, after the entries added before it.
    void addProduced(const QByteArray &name, std::function<QByteArray()> produce);

    // Compresses every entry and writes the archive to `out`; fails with AppError.
    void writeTo(QIODevice &out);

private:
    struct Produced;
    void _add(const QByteArray &name, zip_source *source);

    zip_source *m_buffer = nullptr;
    zip *m_zip = nullptr;
    time_t m_modified;
    std::vector<std::shared_ptr<Produced>> m_produced;
};
