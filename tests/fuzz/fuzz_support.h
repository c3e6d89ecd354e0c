#pragma once

// Shared by the fuzz targets: reading the input as text, and checking an invariant. A broken
// invariant prints what was expected and aborts, so that libFuzzer keeps the input that broke it.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

// The input as UTF-8 text (invalid sequences become U+FFFD, as they do wherever Velmora reads text).
inline QString text(const uint8_t *data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// Two texts from one input: before and after the first NUL byte (the second is empty without one).
inline std::pair<QString, QString> twoTexts(const uint8_t *data, size_t size)
{
    const QByteArray all = bytes(data, size);
    const qsizetype cut = all.indexOf('\0');
    if (cut < 0)
        return {QString::fromUtf8(all), QString()};
    return {QString::fromUtf8(all.left(cut)), QString::fromUtf8(all.mid(cut + 1))};
}

[[noreturn]] inline void fail(const char *file, int line, const char *condition, const QString &detail)
{
    std::fprintf(
        stderr, "%s:%d: invariante quebrado: %s\n  %s\n", file, line, condition, detail.toUtf8().constData());
    std::abort();
}

} // namespace fuzz

// FUZZ_CHECK(condition, detail): detail is a QString built only when the condition fails.
#define FUZZ_CHECK(condition, detail)                                                                        \
    do {                                                                                                     \
        if (!(condition))                                                                                    \
            ::fuzz::fail(__FILE__, __LINE__, #condition, (detail));                                          \
    } while (false)
