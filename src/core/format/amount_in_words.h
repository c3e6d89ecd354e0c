#pragma once

#include <QString>

// The amount in Brazilian Portuguese words, first letter in upper case, framed by asterisks:
// 12345 centavos gives "*** Cento e vinte e três reais e quarenta e cinco centavos ***".
QString markedReceiptAmount(qint64 cents);

// The steps of markedReceiptAmount, public so that each can be checked on its own.
class AmountInWords
{
public:
    // "um real e cinquenta centavos"; "zero reais" for 0; a negative amount starts with "menos"
    // (also under one real: -50 gives "menos cinquenta centavos").
    static QString _moneyInWords(qint64 cents);
    // A whole number in words ("mil e um", "um milhão, mil"); from 1 000 000 000 up, plain digits.
    static QString _integer(qint64 n);
    // 0 to 999 in words; 0 gives the empty text.
    static QString _underThousand(int n);
};
