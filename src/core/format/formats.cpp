#include "core/format/formats.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <cmath>
#include <limits>

namespace {

const QChar kNoBreakSpace(0x00A0);

// |value| without overflow for the most negative qint64.
quint64 absolute(qint64 value)
{
    return value < 0 ? quint64(0) - quint64(value) : quint64(value);
}

} // namespace

QLocale Formats::locale()
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil);
}

QString Formats::_absoluteAmount(qint64 cents, bool grouped)
{
    // Integer arithmetic: a double would lose centavos above 2^53.
    const quint64 value = absolute(cents);
    QString whole = QString::number(value / 100);
    if (grouped) {
        const QString separator = locale().groupSeparator();
        for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
            whole.insert(at, separator);
    }
    return whole + locale().decimalPoint() + QStringLiteral("%1").arg(value % 100, 2, 10, QLatin1Char('0'));
}

QString Formats::money(qint64 cents)
{
    // Built by hand: QLocale::toCurrencyString writes negatives as "R$ -1,00" and goes through a double.
    const QString text = QStringLiteral("R$") + kNoBreakSpace + _absoluteAmount(cents, true);
    return cents < 0 ? QLatin1Char('-') + text : text;
}

QString Formats::plainMoney(qint64 cents)
{
    const QString text = _absoluteAmount(cents, false);
    return cents < 0 ? QLatin1Char('-') + text : text;
}

QString Formats::date(const QDateTime &dateTime)
{
    return locale().toString(dateTime.date(), QStringLiteral("dd/MM/yyyy"));
}

QString Formats::longDate(const QDateTime &dateTime)
{
    // Qt has no unpadded year pattern ("y" is a literal), so the year is appended as a number.
    return locale().toString(dateTime.date(), QStringLiteral("d 'de' MMMM 'de' "))
        + QString::number(dateTime.date().year());
}

QString Formats::longDatePaddedDay(const QDateTime &dateTime)
{
    return locale().toString(dateTime.date(), QStringLiteral("dd 'de' MMMM 'de' "))
        + QString::number(dateTime.date().year());
}

QString Formats::weekdayAndDate(const QDateTime &dateTime)
{
    return locale().toString(dateTime.date(), QStringLiteral("dddd, d 'de' MMMM"));
}

QString Formats::paddedNumber(qint64 number)
{
    const QString digits = QString::number(absolute(number)).rightJustified(6, QLatin1Char('0'));
    return number < 0 ? QLatin1Char('-') + digits : digits;
}

QString Formats::quoteFileName(qint64 number)
{
    return QStringLiteral("orcamento-%1.pdf").arg(paddedNumber(number));
}

QString Formats::receiptFileName(qint64 number)
{
    return QStringLiteral("recibo-%1.pdf").arg(paddedNumber(number));
}

QString Formats::promissoryNoteFileName(qint64 number)
{
    return QStringLiteral("nota-promissoria-%1.pdf").arg(paddedNumber(number));
}

QString Formats::quoteShareFileName(qint64 number)
{
    return QStringLiteral("orcamento-%1.pdf").arg(number);
}

QDateTime Formats::fromUnixSeconds(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime);
}

qint64 Formats::toUnixSeconds(const QDateTime &dateTime)
{
    // Truncates toward zero, as whole-second columns have always been written.
    return dateTime.toMSecsSinceEpoch() / 1000;
}

std::optional<double> Formats::parseNumber(const QString &text)
{
    // Optional sign, digits, optional fraction; blanks around are ignored.
    static const QRegularExpression number(QStringLiteral("^[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)$"));
    QString plain = text;
    plain.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
    plain = plain.trimmed();
    if (!number.match(plain).hasMatch())
        return std::nullopt;
    // A digit string too long for a double reads as infinity (ok is false then), as a number still.
    bool ok = false;
    const double value = QLocale::c().toDouble(plain, &ok);
    if (!ok && !std::isinf(value))
        return std::nullopt;
    return value;
}

qint64 Formats::parseMoney(const QString &text)
{
    return roundHalfAway(parseNumber(text).value_or(0.0) * 100.0);
}

qint64 Formats::roundHalfAway(double value)
{
    if (std::isnan(value))
        return 0;
    const double rounded = std::round(value); // halves away from zero
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    if (rounded >= 9223372036854775808.0)
        return std::numeric_limits<qint64>::max();
    if (rounded < -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return qint64(rounded);
}
