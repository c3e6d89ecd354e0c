#include "features/promissory_notes/domain/promissory_note_rules.h"

#include "core/errors.h"
#include "core/format/formats.h"

#include <QDate>
#include <QRegularExpression>

QString PromissoryNoteText::encode(const QString &reference, const QString &notes)
{
    const QString ref = reference.trimmed();
    // A reference that holds the notes marker itself would be cut there when read back: its
    // length goes into the first marker, so it is read back whole whatever it holds.
    const QString first
        = ref.contains(notesMarker) ? QStringLiteral("[[REFERENTE:%1]]").arg(ref.size()) : referenceMarker;
    return first + QLatin1Char('\n') + ref + QLatin1Char('\n') + notesMarker + QLatin1Char('\n')
        + notes.trimmed();
}

PromissoryNoteText PromissoryNoteText::decode(const QString &stored)
{
    const QString text = stored.trimmed();
    // "[[REFERENTE:<length>]]\n<reference>\n[[OBSERVACOES]]\n<notes>": the reference is taken by
    // its length.
    static const QRegularExpression counted(QStringLiteral("\\A\\[\\[REFERENTE:(\\d{1,9})\\]\\]\\n"));
    const QRegularExpressionMatch match = counted.match(text);
    if (match.hasMatch()) {
        const qsizetype start = match.capturedEnd();
        const qsizetype length = match.captured(1).toLongLong();
        const QString after = QLatin1Char('\n') + notesMarker;
        if (start + length <= text.size() && text.mid(start + length).startsWith(after)) {
            const QString rest = text.mid(start + length + after.size());
            // Trimmed like the other forms: encode never writes blanks around a reference.
            return {text.mid(start, length).trimmed(), rest.trimmed()};
        }
    }
    if (!text.startsWith(referenceMarker))
        return {text, QString()};
    const qsizetype notesAt = text.indexOf(notesMarker, referenceMarker.size());
    if (notesAt < 0)
        return {text.mid(referenceMarker.size()).trimmed(), QString()};
    return {text.mid(referenceMarker.size(), notesAt - referenceMarker.size()).trimmed(),
        text.mid(notesAt + notesMarker.size()).trimmed()};
}

QDateTime PromissoryNoteRules::startOfDay(const QDateTime &now)
{
    return QDateTime(now.toLocalTime().date(), QTime(0, 0));
}

bool PromissoryNoteRules::isOverdue(
    const QDateTime &dueDate, const QString &installmentStatus, const QDateTime &now)
{
    return installmentStatus != paidInstallment && dueDate.isValid() && dueDate < startOfDay(now);
}

QString PromissoryNoteRules::receiptDescription(
    qint64 installmentNumber, qint64 installmentCount, qint64 noteNumber)
{
    return QStringLiteral("Parcela %1/%2 da nota promissória nº %3")
        .arg(installmentNumber)
        .arg(installmentCount)
        .arg(Formats::paddedNumber(noteNumber));
}

QList<qint64> PromissoryNoteRules::splitTotal(qint64 totalCents, qint64 count)
{
    if (count < 1 || count > maximumInstallments)
        throw ValidationException(
            QStringLiteral("quantidade_parcelas"), QStringLiteral("Informe de 1 a 60 parcelas."));
    const qint64 share = totalCents / count;
    // The remainder has the sign of the total, so a negative total is also split without losing centavos.
    const qint64 remainder = totalCents - share * count;
    const qint64 extra = remainder < 0 ? -1 : 1;
    const qint64 withExtra = remainder < 0 ? -remainder : remainder;
    QList<qint64> values;
    values.reserve(count);
    for (qint64 k = 1; k <= count; ++k)
        values.append(k <= withExtra ? share + extra : share);
    return values;
}

QList<PromissoryInstallmentPlan> PromissoryNoteRules::installments(
    qint64 totalCents, qint64 count, const QDateTime &firstDueDate)
{
    const QList<qint64> values = splitTotal(totalCents, count);
    QList<PromissoryInstallmentPlan> plan;
    plan.reserve(values.size());
    for (qint64 k = 1; k <= values.size(); ++k)
        // Always from the first due date, so a 31st comes back after a shorter month.
        plan.append({k, _addMonths(firstDueDate, k - 1), values[k - 1]});
    return plan;
}

QDateTime PromissoryNoteRules::_addMonths(const QDateTime &date, qint64 months)
{
    if (!date.isValid())
        return {};
    const QDate day = date.date();
    const qint64 index = qint64(day.month()) - 1 + months;
    // Floor division, so that going back in time also lands in the right year.
    const qint64 yearShift = index >= 0 ? index / 12 : -((-index + 11) / 12);
    const int month = int(index - yearShift * 12) + 1;
    const int year = int(day.year() + yearShift);
    const int lastDay = QDate(year, month, 1).daysInMonth();
    // startOfDay: where midnight falls in a daylight-saving gap, the day's first valid instant.
    return QDate(year, month, qMin(day.day(), lastDay)).startOfDay();
}
