/*
 * Pins down the arithmetic and text rules behind promissory notes without a database. Reference
 * and notes go into one stored text and come back trimmed; totals in whole centavos are split and
 * paired with monthly due dates; lateness and receipt wording follow from plain values. Most rules
 * run as tables of cases through parameterized suites, where the PrintTo overloads make a failing
 * value readable. Two tests go beyond tables: one decodes what encode wrote, and one splits random
 * totals and checks properties of the result.
 */
#include "core/errors.h"
#include "features/promissory_notes/domain/promissory_note_rules.h"
#include "support/qt_printers.h"

#include <QRandomGenerator>
#include <algorithm>
#include <gtest/gtest.h>
#include <numeric>

// GoogleTest finds PrintTo by argument-dependent lookup, so it stands outside the anonymous
// namespace that holds the tests.
void PrintTo(const PromissoryNoteText &text, std::ostream *out)
{
    *out << '{' << text.reference.toStdString() << " | " << text.notes.toStdString() << '}';
}

void PrintTo(const PromissoryInstallmentPlan &plan, std::ostream *out)
{
    *out << '{' << plan.number << ", " << plan.dueDate.toString(Qt::ISODate).toStdString() << ", "
         << plan.valueCents << '}';
}

namespace {

TEST(PromissoryNoteText, EncodesFourLinesWithTrimmedTexts)
{
    EXPECT_EQ(
        PromissoryNoteText::encode(QStringLiteral("Compra de móveis"), QStringLiteral("Entrega em maio")),
        QStringLiteral("[[REFERENTE]]\nCompra de móveis\n[[OBSERVACOES]]\nEntrega em maio"));
    // Trimming takes newlines and tabs as well as spaces, and happens before the markers are
    // joined on, so the stored lines keep their fixed layout.
    EXPECT_EQ(PromissoryNoteText::encode(QStringLiteral("  Compra \n"), QStringLiteral("\tEntrega  ")),
        QStringLiteral("[[REFERENTE]]\nCompra\n[[OBSERVACOES]]\nEntrega"));
    // Empty texts still keep both markers: the column is never empty after a save.
    EXPECT_EQ(PromissoryNoteText::encode(QString(), QString()),
        QStringLiteral("[[REFERENTE]]\n\n[[OBSERVACOES]]\n"));
}

// One stored text and the pair it must decode to. The stored value is a QString so that a null one
// ("absent") can be told from an empty one; the expected texts are UTF-8 bytes.
struct DecodeCase
{
    const char *name;
    QString stored;
    const char *reference;
    const char *notes;
};

void PrintTo(const DecodeCase &c, std::ostream *out)
{
    *out << c.name;
}

class DecodeNoteText : public ::testing::TestWithParam<DecodeCase>
{
};

TEST_P(DecodeNoteText, SplitsReferenceAndNotes)
{
    const DecodeCase &c = GetParam();
    EXPECT_EQ(PromissoryNoteText::decode(c.stored),
        (PromissoryNoteText{QString::fromUtf8(c.reference), QString::fromUtf8(c.notes)}));
}

// The markers count only when the trimmed text begins with one; otherwise the whole text becomes
// the reference and the notes stay empty. A counted marker gives the reference's length after the
// line break: "ver " is 4, the marker 15 and " abaixo" 7, hence 26, so a marker inside the
// reference does not split it. In the 9 case the count takes in a newline, a space and the 7
// characters of "[[abcde", then the blanks go. A count of 99 runs past the end, so that marker is
// not recognised.
INSTANTIATE_TEST_SUITE_P(Stored, DecodeNoteText,
    ::testing::Values(DecodeCase{"both",
                          QStringLiteral("[[REFERENTE]]\nCompra de móveis\n[[OBSERVACOES]]\nEntrega em maio"),
                          "Compra de móveis", "Entrega em maio"},
        DecodeCase{"empty markers", QStringLiteral("[[REFERENTE]]\n\n[[OBSERVACOES]]\n"), "", ""},
        DecodeCase{"without markers", QStringLiteral("Pagamento em dinheiro"), "Pagamento em dinheiro", ""},
        DecodeCase{"without markers, blanks", QStringLiteral("  Pagamento\nem dinheiro \n"),
            "Pagamento\nem dinheiro", ""},
        DecodeCase{"reference marker only", QStringLiteral("[[REFERENTE]]\nSó a referência\n"),
            "Só a referência", ""},
        DecodeCase{"same line", QStringLiteral("  [[REFERENTE]] a [[OBSERVACOES]] b  "), "a", "b"},
        DecodeCase{"marker not first", QStringLiteral("x [[REFERENTE]] a [[OBSERVACOES]] b"),
            "x [[REFERENTE]] a [[OBSERVACOES]] b", ""},
        DecodeCase{"second notes marker kept in the notes",
            QStringLiteral("[[REFERENTE]]\na\n[[OBSERVACOES]]\nb [[OBSERVACOES]] c"), "a",
            "b [[OBSERVACOES]] c"},
        // Stored by an earlier version: the first notes marker splits, as it always did.
        DecodeCase{"notes marker typed in the reference",
            QStringLiteral("[[REFERENTE]]\nver [[OBSERVACOES]] abaixo\n[[OBSERVACOES]]\nfim"), "ver",
            "abaixo\n[[OBSERVACOES]]\nfim"},
        DecodeCase{"multi-line texts",
            QStringLiteral("[[REFERENTE]]\nlinha 1\nlinha 2\n[[OBSERVACOES]]\nx\n\ny"), "linha 1\nlinha 2",
            "x\n\ny"},
        DecodeCase{"reference taken by its length",
            QStringLiteral("[[REFERENTE:26]]\nver [[OBSERVACOES]] abaixo\n[[OBSERVACOES]]\nfim"),
            "ver [[OBSERVACOES]] abaixo", "fim"},
        // Found by fuzzing: a counted reference with blanks around came back untrimmed, unlike the
        // other forms, and changed when stored again.
        DecodeCase{"a counted reference is trimmed too",
            QStringLiteral("[[REFERENTE:9]]\n\n [[abcde\n[[OBSERVACOES]]\nx"), "[[abcde", "x"},
        DecodeCase{"a length that does not fit is read as before",
            QStringLiteral("[[REFERENTE:99]]\na\n[[OBSERVACOES]]\nb"),
            "[[REFERENTE:99]]\na\n[[OBSERVACOES]]\nb", ""},
        DecodeCase{"empty", QStringLiteral(""), "", ""}, DecodeCase{"absent", QString(), "", ""}));

TEST(PromissoryNoteText, DecodingTheEncodedFormGivesTheTrimmedPair)
{
    // The emoji takes two UTF-16 units, so encode and decode must measure a counted reference the
    // same way. The pair ending in "[[OBSERVACOES" and "]]" would form a marker only if the two
    // texts were joined directly.
    const QList<std::pair<QString, QString>> pairs
        = {{QStringLiteral("Compra de móveis"), QStringLiteral("Entrega em maio")},
            {QStringLiteral("  várias\nlinhas  "), QStringLiteral("\n\nnotas\n\n")},
            {QString(), QStringLiteral("só notas")}, {QStringLiteral("só referência"), QString()},
            {QStringLiteral("[[REFERENTE]] repetido"), QStringLiteral("[[REFERENTE]]")},
            // Whatever is typed comes back: the markers themselves, in either text, in any place.
            {QStringLiteral("[[OBSERVACOES]]"), QStringLiteral("[[OBSERVACOES]]")},
            {QStringLiteral("ver [[OBSERVACOES]] abaixo"), QStringLiteral("x")},
            {QStringLiteral("a\n[[OBSERVACOES]]\nb"), QStringLiteral("c\n[[REFERENTE]]\nd")},
            {QStringLiteral("[[REFERENTE:3]]\nabc"), QStringLiteral("[[OBSERVACOES]]")},
            {QStringLiteral("termina em [[OBSERVACOES"), QStringLiteral("]]")},
            {QStringLiteral("Pagamento 🙂 à vista [[OBSERVACOES]][[OBSERVACOES]]"), QString()}};
    for (const auto &[reference, notes] : pairs) {
        SCOPED_TRACE(reference.toStdString());
        EXPECT_EQ(PromissoryNoteText::decode(PromissoryNoteText::encode(reference, notes)),
            (PromissoryNoteText{reference.trimmed(), notes.trimmed()}));
    }
}

// Amounts are in centavos; values lists the instalments in order and so also fixes how many there
// are.
struct SplitCase
{
    qint64 total;
    qint64 count;
    QList<qint64> values;
};

void PrintTo(const SplitCase &c, std::ostream *out)
{
    *out << c.total << " in " << c.count;
}

class SplitTotal : public ::testing::TestWithParam<SplitCase>
{
};

// The quotient goes to each instalment and the remainder is handed out one centavo at a time from
// the front: 10000 in 3 is 3333 with 1 left, giving 3334, 3333, 3333.
TEST_P(SplitTotal, FirstInstalmentsTakeTheRemainder)
{
    const SplitCase &c = GetParam();
    EXPECT_EQ(PromissoryNoteRules::splitTotal(c.total, c.count), c.values);
}

// The QList constructor takes the size first, so the arguments change places: repeated(2, 40) is
// forty twos.
QList<qint64> repeated(qint64 value, qint64 count)
{
    return QList<qint64>(count, value);
}

// 100 in 60 is 1 with 40 left, so forty instalments of 2 and twenty of 1 make 80 + 20. With fewer
// centavos than instalments the last ones are 0. For -100 in 3 the quotient is -33 and the
// remainder -1, which lowers the first to -34.
INSTANTIATE_TEST_SUITE_P(Totals, SplitTotal,
    ::testing::Values(SplitCase{10000, 3, {3334, 3333, 3333}}, SplitCase{2, 3, {1, 1, 0}},
        SplitCase{9000, 3, {3000, 3000, 3000}}, SplitCase{1, 1, {1}}, SplitCase{123450, 1, {123450}},
        SplitCase{100, 60, repeated(2, 40) + repeated(1, 20)},
        // A negative total still adds up.
        SplitCase{-100, 3, {-34, -33, -33}}));

// The message is checked too, which EXPECT_THROW alone would not do; ADD_FAILURE covers a call
// that returns normally.
TEST(SplitTotal, RefusesCountsOutsideOneToSixty)
{
    for (qint64 count : {qint64(0), qint64(-1), qint64(61)}) {
        SCOPED_TRACE(count);
        try {
            PromissoryNoteRules::splitTotal(10000, count);
            ADD_FAILURE() << "no exception";
        } catch (const ValidationException &e) {
            EXPECT_EQ(e.rule(), QStringLiteral("Informe de 1 a 60 parcelas."));
        }
    }
}

TEST(SplitTotalProperty, InstalmentsAddUpAndDifferByAtMostOneCentavo)
{
    // The fixed seed repeats the same 20000 pairs on each run, so a failure can be reproduced.
    QRandomGenerator random(31);
    for (int i = 0; i < 20000; ++i) {
        // Totals run from 1 to 100000000000 centavos. The upper bound of bounded() is exclusive,
        // so 61 gives counts from 1 to 60.
        const qint64 total = qint64(random.generate64() % 100000000000) + 1;
        const qint64 count = random.bounded(1, 61);
        SCOPED_TRACE(::testing::Message() << total << " in " << count);
        const QList<qint64> values = PromissoryNoteRules::splitTotal(total, count);
        ASSERT_EQ(values.size(), count);
        ASSERT_EQ(std::accumulate(values.begin(), values.end(), qint64(0)), total);
        // Ascending order read from the back means no instalment is larger than the one before it.
        ASSERT_TRUE(std::is_sorted(values.rbegin(), values.rend())); // larger ones first
        ASSERT_LE(values.front() - values.back(), 1);
        // With the smallest value fixed to the quotient, the sum and the one-centavo spread leave
        // only one possible split.
        ASSERT_EQ(values.back(), total / count);
    }
}

// Builds a local date and time, midnight unless told otherwise.
QDateTime at(int year, int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

struct MonthsCase
{
    QDateTime from;
    qint64 months;
    QDateTime expected;
};

void PrintTo(const MonthsCase &c, std::ostream *out)
{
    *out << c.from.toString(Qt::ISODate).toStdString() << " + " << c.months;
}

class AddMonths : public ::testing::TestWithParam<MonthsCase>
{
};

TEST_P(AddMonths, SameDayClampedToTheMonthAtMidnight)
{
    const MonthsCase &c = GetParam();
    EXPECT_EQ(PromissoryNoteRules::_addMonths(c.from, c.months), c.expected);
}

// The day is kept where the month has it and otherwise becomes the month's last day: 31 January
// plus 1 is 28 February, plus 3 is 30 April. Adding 0 months still cuts the time to midnight,
// negative counts go back across the year, and an invalid date stays invalid.
INSTANTIATE_TEST_SUITE_P(Dates, AddMonths,
    ::testing::Values(MonthsCase{at(2025, 1, 31), 0, at(2025, 1, 31)},
        MonthsCase{at(2025, 1, 31), 1, at(2025, 2, 28)}, MonthsCase{at(2025, 1, 31), 2, at(2025, 3, 31)},
        MonthsCase{at(2025, 1, 31), 3, at(2025, 4, 30)},
        MonthsCase{at(2024, 1, 31), 1, at(2024, 2, 29)}, // leap year
        MonthsCase{at(2024, 2, 29), 12, at(2025, 2, 28)}, MonthsCase{at(2025, 11, 15), 1, at(2025, 12, 15)},
        MonthsCase{at(2025, 11, 15), 2, at(2026, 1, 15)}, // into the next year
        MonthsCase{at(2025, 12, 31), 1, at(2026, 1, 31)}, MonthsCase{at(2025, 1, 31), 13, at(2026, 2, 28)},
        MonthsCase{at(2025, 3, 10, 14, 30), 0, at(2025, 3, 10)}, // time of day dropped
        MonthsCase{at(2025, 3, 31, 23, 59), 1, at(2025, 4, 30)},
        MonthsCase{at(2025, 3, 31), -1, at(2025, 2, 28)}, MonthsCase{at(2025, 1, 15), -1, at(2024, 12, 15)},
        MonthsCase{QDateTime(), 1, QDateTime()}));

TEST(Installments, EachDueDateCountsFromTheFirst)
{
    // Counting from the previous due date instead would carry the clamp along: after 28 February,
    // March would fall on the 28th and not the 31st.
    const QList<PromissoryInstallmentPlan> plan
        = PromissoryNoteRules::installments(10000, 4, at(2025, 1, 31, 9, 15));
    const QList<PromissoryInstallmentPlan> expected = {{1, at(2025, 1, 31), 2500}, {2, at(2025, 2, 28), 2500},
        {3, at(2025, 3, 31), 2500}, {4, at(2025, 4, 30), 2500}};
    EXPECT_EQ(plan, expected);

    const QList<PromissoryInstallmentPlan> thirds
        = PromissoryNoteRules::installments(10000, 3, at(2025, 11, 15));
    EXPECT_EQ(thirds,
        (QList<PromissoryInstallmentPlan>{
            {1, at(2025, 11, 15), 3334}, {2, at(2025, 12, 15), 3333}, {3, at(2026, 1, 15), 3333}}));
    // The count limits of splitTotal hold here as well, so a bad count gives an exception and not
    // an empty plan.
    EXPECT_THROW(PromissoryNoteRules::installments(10000, 0, at(2025, 1, 1)), ValidationException);
}

} // namespace

TEST(PromissoryNoteRulesTest, AnUnpaidInstalmentIsOverdueFromTheMidnightAfterItsDay)
{
    // A due date is stored as the midnight that begins its day, so comparing it directly with now
    // would make the instalment late during the day itself. The cases step over the boundary:
    // 23:59:59 on the 14th is in time, 00:00 on the 15th is late, and a paid one is not late even
    // then.
    const QDateTime due(QDate(2025, 3, 14), QTime(0, 0));
    const struct
    {
        QDateTime now;
        const char *status;
        bool overdue;
    } cases[] = {
        {QDateTime(QDate(2025, 3, 14), QTime(0, 0)), "pendente", false},
        {QDateTime(QDate(2025, 3, 14), QTime(23, 59, 59)), "pendente", false},
        {QDateTime(QDate(2025, 3, 15), QTime(0, 0)), "pendente", true},
        {QDateTime(QDate(2025, 3, 15), QTime(0, 0)), "paga", false},
        {QDateTime(QDate(2025, 3, 13), QTime(12, 0)), "pendente", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.now.toString(Qt::ISODate).toStdString() + " " + c.status);
        EXPECT_EQ(PromissoryNoteRules::isOverdue(due, QString::fromLatin1(c.status), c.now), c.overdue);
    }
    // The note number is padded with zeros to six digits, and a longer one such as 1234567 is
    // written whole.
    EXPECT_EQ(PromissoryNoteRules::receiptDescription(2, 5, 3),
        QStringLiteral("Parcela 2/5 da nota promissória nº 000003"));
    EXPECT_EQ(PromissoryNoteRules::receiptDescription(12, 12, 1234567),
        QStringLiteral("Parcela 12/12 da nota promissória nº 1234567"));
}
