#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <optional>

// How money, dates and document numbers are written on screens, PDFs and file names.
// Every text is pt_BR whatever the process's default locale is.
class Formats
{
public:
    // The one locale of every user-visible number and date.
    static QLocale locale();

    // "R$ 1.234,56": symbol, U+00A0, "." grouping, "," decimals, exactly two decimals;
    // a negative amount is "-R$ 1.234,56".
    static QString money(qint64 cents);
    // "1234,56": two decimals, decimal comma, no grouping (thermal receipt, edit fields); "-0,05" when
    // negative.
    static QString plainMoney(qint64 cents);

    // "05/03/2025".
    static QString date(const QDateTime &dateTime);
    // "5 de março de 2025" (month in lower case, year unpadded).
    static QString longDate(const QDateTime &dateTime);
    // "05 de março de 2025": the long date with a two-digit day.
    static QString longDatePaddedDay(const QDateTime &dateTime);
    // "segunda-feira, 14 de dezembro".
    static QString weekdayAndDate(const QDateTime &dateTime);

    // The number in decimal, padded on the left with "0" to at least 6 digits (27 gives "000027").
    static QString paddedNumber(qint64 number);
    // "orcamento-000027.pdf", "recibo-000027.pdf", "nota-promissoria-000027.pdf".
    static QString quoteFileName(qint64 number);
    static QString receiptFileName(qint64 number);
    static QString promissoryNoteFileName(qint64 number);
    // A quote shared straight from the quotes list is not padded: "orcamento-27.pdf".
    static QString quoteShareFileName(qint64 number);

    // A typed number in Brazilian notation: every "." separates thousands and is dropped, "," is the
    // decimal comma, blanks around are ignored ("1.234,56" is 1234.56, "1234.56" is 123456).
    // Nothing when the text does not read as a number ("abc", "", "1e5").
    static std::optional<double> parseNumber(const QString &text);
    // A typed amount in centavos, halves away from zero ("0,125" is 13); 0 when it is not a number.
    static qint64 parseMoney(const QString &text);
    // Rounds to the nearest integer, halves away from zero; values beyond qint64 saturate, NaN gives 0.
    static qint64 roundHalfAway(double value);

    // Date-time columns hold whole Unix seconds; reading gives local time, writing drops the fraction.
    static QDateTime fromUnixSeconds(qint64 seconds);
    static qint64 toUnixSeconds(const QDateTime &dateTime);

private:
    // "1234,56" or "1.234,56" for the absolute value of cents.
    static QString _absoluteAmount(qint64 cents, bool grouped);
};
