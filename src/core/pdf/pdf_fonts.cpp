#include "core/pdf/pdf_fonts.h"

#include "core/errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QRawFont>
#include <algorithm>
#include <optional>

namespace {

const QString kRegularFile = QStringLiteral("Roboto-Regular.ttf");
const QString kBoldFile = QStringLiteral("Roboto-Bold.ttf");

QMutex fontsMutex;
QString loadedFamily; // guarded by fontsMutex; empty until both faces are registered
QHash<char32_t, bool> coverage; // guarded by fontsMutex: whether both faces have a character

bool holdsBothFaces(const QString &directory)
{
    const QDir dir(directory);
    return QFile::exists(dir.filePath(kRegularFile)) && QFile::exists(dir.filePath(kBoldFile));
}

} // namespace

QString PdfFonts::fontsDirectory()
{
    QStringList candidates;
    if (QCoreApplication::instance()) {
        const QString programDir = QCoreApplication::applicationDirPath();
        // Beside the program (Windows, portable copies), in the build tree (build/src/velmora), and in
        // an installed layout (bin/velmora with share/velmora/fonts).
        candidates << programDir + QStringLiteral("/assets/fonts")
                   << programDir + QStringLiteral("/../assets/fonts")
                   << programDir + QStringLiteral("/../share/velmora/fonts");
    }
#ifdef VELMORA_BUILD_ASSETS_DIR
    // Tests and benchmarks run from their own build directories; the configure step put the faces here.
    candidates << QStringLiteral(VELMORA_BUILD_ASSETS_DIR "/fonts");
#endif
    for (const QString &candidate : std::as_const(candidates)) {
        if (holdsBothFaces(candidate))
            return QDir::cleanPath(candidate);
    }
    return candidates.isEmpty() ? QString() : QDir::cleanPath(candidates.first());
}

void PdfFonts::load()
{
    QMutexLocker lock(&fontsMutex);
    if (!loadedFamily.isEmpty())
        return;
    const QDir dir(fontsDirectory());
    QString family;
    for (const QString &file : {kRegularFile, kBoldFile}) {
        const int id = QFontDatabase::addApplicationFont(dir.filePath(file));
        const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
        if (families.isEmpty())
            throw AppError(QStringLiteral("Não foi possível carregar a fonte %1.").arg(file));
        family = families.first();
    }
    loadedFamily = family;
}

QFont PdfFonts::font(qreal size, bool bold)
{
    QString family;
    {
        QMutexLocker lock(&fontsMutex);
        family = loadedFamily;
    }
    QFont font(family.isEmpty() ? QStringLiteral("Roboto") : family);
    font.setPointSizeF(size);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    // Outlines as designed: the PDF is resolution-independent, so hinting would only skew the metrics.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferOutline);
    // No typographic ligatures: a PDF reader copies and searches an "fi" glyph as U+FB01, so
    // "Oficina" would not be found as typed. Qt 6.4 has no switch per font feature, but any letter
    // spacing turns ligatures off for Latin text while keeping the kerning, and 100 % adds no space.
    // (PreferNoShaping would drop the kerning too.) The kit's tests read the glyph map back.
    font.setLetterSpacing(QFont::PercentageSpacing, 100);
    return font;
}

QString PdfFonts::printable(const QString &text)
{
    // Every face has the printable ASCII characters; the rest is looked up once per character.
    const bool plain = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x7F; });
    if (plain)
        return text;
    QString kept;
    kept.reserve(text.size());
    bool dropped = false;
    QMutexLocker lock(&fontsMutex);
    std::optional<QRawFont> regular;
    std::optional<QRawFont> bold;
    for (const char32_t character : text.toUcs4()) {
        bool present = character < 0x7F;
        if (!present) {
            auto found = coverage.constFind(character);
            if (found == coverage.constEnd()) {
                if (!regular) {
                    QFont regularFont(loadedFamily.isEmpty() ? QStringLiteral("Roboto") : loadedFamily);
                    regularFont.setStyleStrategy(QFont::NoFontMerging);
                    QFont boldFont = regularFont;
                    boldFont.setWeight(QFont::Bold);
                    regular = QRawFont::fromFont(regularFont);
                    bold = QRawFont::fromFont(boldFont);
                }
                found = coverage.insert(
                    character, regular->supportsCharacter(character) && bold->supportsCharacter(character));
            }
            present = *found;
        }
        // What joins or dresses a character that went (the joiner of an emoji sequence, a
        // variation selector, a keycap) goes with it, even where the faces have it.
        const bool attached = character == 0x200D || (character >= 0xFE00 && character <= 0xFE0F)
            || character == 0x20E3 || (character >= 0xE0020 && character <= 0xE007F);
        if (!present || (dropped && attached)) {
            dropped = true;
            continue;
        }
        // Where a character went, a blank next to it would be doubled, or would open or end the
        // line.
        if (dropped && character == U' ' && (kept.isEmpty() || kept.back().isSpace()))
            continue;
        if (dropped && character == U'\n' && !kept.isEmpty() && kept.back() == QLatin1Char(' '))
            kept.chop(1);
        if (character != U' ')
            dropped = false;
        kept += QString::fromUcs4(&character, 1);
    }
    if (dropped && !kept.isEmpty() && kept.back() == QLatin1Char(' '))
        kept.chop(1);
    return kept;
}
