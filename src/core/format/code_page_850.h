#pragma once

#include <QByteArray>
#include <QString>

// Code page 850 (DOS Latin 1), the character table ESC/POS printers select with ESC t 2. Every
// Portuguese letter has a byte there, though not the byte Latin-1 gives it ("ç" is 0x87, not 0xE7).
namespace CodePage850 {

// One byte per character of the text in composed form ("c" + combining cedilla is "ç"). ASCII
// passes unchanged; dashes and typographic quotes become their ASCII look-alikes; any other
// character the code page lacks becomes "?".
QByteArray encode(const QString &text);

// The character a byte stands for (the inverse of encode for the characters the table holds).
QChar decode(char byte);

} // namespace CodePage850
