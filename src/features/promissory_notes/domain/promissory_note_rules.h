#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// The reference ("Referente a") and the further notes of a promissory note, kept together in the
// single observacoes column between two marker lines.
struct PromissoryNoteText
{
    QString reference;
    QString notes;

    static inline const QString referenceMarker = QStringLiteral("[[REFERENTE]]");
    static inline const QString notesMarker = QStringLiteral("[[OBSERVACOES]]");

    // "[[REFERENTE]]\n<reference>\n[[OBSERVACOES]]\n<notes>", both texts trimmed, no final line feed.
    // A reference that holds "[[OBSERVACOES]]" itself starts with "[[REFERENTE:<its length>]]"
    // instead, so that it comes back whole.
    static QString encode(const QString &reference, const QString &notes);
    // Splits a stored text again; a null text counts as "", and a text without markers (written before
    // the markers existed) is all reference. decode(encode(r, n)) gives r and n back, trimmed.
    static PromissoryNoteText decode(const QString &stored);

    friend bool operator==(const PromissoryNoteText &, const PromissoryNoteText &) = default;
};

// One instalment as it will be written: its 1-based number, due date and value.
struct PromissoryInstallmentPlan
{
    qint64 number = 0;
    QDateTime dueDate;
    qint64 valueCents = 0;

    friend bool operator==(const PromissoryInstallmentPlan &, const PromissoryInstallmentPlan &) = default;
};

class PromissoryNoteRules
{
public:
    static constexpr qint64 maximumInstallments = 60;

    // Instalment status values: every instalment starts "pendente" and becomes "paga" once paid.
    static inline const QString pendingInstallment = QStringLiteral("pendente");
    static inline const QString paidInstallment = QStringLiteral("paga");

    // 00:00 local time of the day of `now`: instalments due before it are overdue.
    static QDateTime startOfDay(const QDateTime &now);
    // An instalment is overdue when it is not paid and its due date lies before today (local time);
    // one due at 00:00 today is not overdue yet.
    static bool isOverdue(const QDateTime &dueDate, const QString &installmentStatus, const QDateTime &now);
    // What the receipt of a paid instalment says it is for: "Parcela 2/5 da nota promissória nº 000003".
    static QString receiptDescription(qint64 installmentNumber, qint64 installmentCount, qint64 noteNumber);

    // The total split into `count` instalments that add up to it exactly; the centavos that do not
    // divide evenly go one each to the first instalments (10000 in 3 gives 3334, 3333, 3333).
    // Throws ValidationException when count is outside 1 .. maximumInstallments.
    static QList<qint64> splitTotal(qint64 totalCents, qint64 count);
    // The instalments of a note: instalment k is due _addMonths(firstDueDate, k - 1).
    static QList<PromissoryInstallmentPlan> installments(
        qint64 totalCents, qint64 count, const QDateTime &firstDueDate);

    // The same day of the month, `months` later, at 00:00 local time; a day the target month lacks
    // becomes its last day (31 January + 1 month is 28 or 29 February). Invalid in, invalid out.
    static QDateTime _addMonths(const QDateTime &date, qint64 months);
};
