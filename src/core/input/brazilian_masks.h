#pragma once

#include <QString>

// Display masks of a CEP, a telephone and a CPF/CNPJ. Any text goes in; only its ASCII digits are kept,
// and for a document also the ASCII letters that an alphanumeric CNPJ may hold.
// Partial input gives a partial mask that never ends with a literal ("123456" as CEP is "12345-6").
class BrazilianMasks
{
public:
    // "#####-###" over the first 8 digits.
    static QString postalCode(const QString &text);
    // First 11 digits; "(##) #####-####" with 11 of them, otherwise "(##) ####-####".
    static QString phone(const QString &text);
    // First 14 digits; "###.###.###-##" (CPF) up to 11 of them, "##.###.###/####-##" (CNPJ) from the 12th.
    // A letter means an alphanumeric CNPJ: letters (in upper case) are kept in the first 12 positions
    // only, "12abc34501de35" shows as "12.ABC.345/01DE-35", and the CNPJ pattern applies at once.
    static QString document(const QString &text);

    // A stored telephone as screens and documents show it: the phone mask, and a number kept with
    // Brazil's country code shows "+55 " before the mask of the rest (the mask alone would keep the
    // first 11 digits: 5511999998888 is not "(55) 11999-9988").
    static QString storedPhone(const QString &digits);
    // A stored contact (a telephone held as digits, or an e-mail): a telephone masked as
    // storedPhone, anything else as it is.
    static QString contact(const QString &text);

    // The ASCII digits of text, in order: the stored form of documents, telephones and CEPs.
    static QString digitsOnly(const QString &text);
    // The stored form of a CPF or CNPJ. Without punctuation and blanks, a text of exactly 14 ASCII
    // letters and digits with letters only in the first 12 is an alphanumeric CNPJ, stored as those
    // characters in upper case; any other text is read by its digits alone, as numeric documents are.
    static QString storedDocument(const QString &text);
    // Whether a document holds an ASCII letter: an alphanumeric CNPJ, never a CPF.
    static bool hasLetter(const QString &document);

private:
    // The ASCII digits of text, at most `maximum` of them; extra digits at the end are dropped.
    static QString _digits(const QString &text, qsizetype maximum);
    // The ASCII digits and letters of text, letters in upper case and only while fewer than 12
    // characters are kept, at most 14 characters: what the document mask shows.
    static QString _documentCharacters(const QString &text);
    // Writes digits into mask, where '#' takes one character and any other character is a literal.
    static QString _apply(const QString &digits, const QString &mask);
};
