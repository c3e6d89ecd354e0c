#pragma once

#include <QString>
#include <string>

struct sqlite3;

// Searches compare texts without regard to accents or case ("joao" finds "João"). SQLite's own LIKE
// folds only ASCII letters, so every connection gets the SQL function velmora_fold(text), and the
// repositories fold the typed text in C++ with the very same rule.
namespace SearchFolding {

// The name of the SQL function: velmora_fold(x) is fold(x) for a text, NULL for NULL.
inline constexpr const char *sqlFunction = "velmora_fold";

// Canonical decomposition, combining marks dropped, then lower case: "Ação" gives "acao".
inline QString fold(const QString &text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            out += c;
    }
    return out.toLower();
}

// fold() of UTF-8 text made of ASCII and the Latin-1 letters (U+0080 to U+00FF, which hold every
// accented letter of Portuguese), computed on the bytes; false, with `out` unspecified, for any
// other text, which then needs fold(). Searches run it on every row, so it avoids decoding.
bool foldLatin(const char *bytes, size_t size, std::string &out);

// Registers velmora_fold on a connection; deterministic, so SQLite may use it anywhere.
// Throws std::runtime_error when SQLite refuses it.
void registerFunction(sqlite3 *handle);

} // namespace SearchFolding
