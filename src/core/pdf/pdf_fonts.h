#pragma once

#include <QFont>
#include <QString>

// The two Roboto faces every document is set in, read from the build's or installation's
// assets/fonts and registered with Qt once per process.
class PdfFonts
{
public:
    // Registers both faces on the first call; throws AppError when a file is missing or unreadable
    // (and again on every later call, so each document reports it).
    static void load();

    // Roboto at `size` points (the kit paints at 72 dpi, so points are device units).
    static QFont font(qreal size, bool bold = false);

    // `text` without the characters the faces lack (an emoji in a client's name), and without the
    // blank that would be left doubled where one was taken out. The document embeds these faces
    // only: a character they lack would print as an empty box, or in whatever font the system
    // has for it (a colour emoji font does not embed as outlines).
    static QString printable(const QString &text);

    // The directory the faces were looked up in last: the first of <program>/assets/fonts,
    // <program>/../assets/fonts, <program>/../share/velmora/fonts and the build tree's assets/fonts
    // that holds both files.
    static QString fontsDirectory();
};
