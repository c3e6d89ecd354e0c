// Money typed by the user (Formats::parseNumber, parseMoney) and the amount in words of a receipt.

#include "core/format/amount_in_words.h"
#include "core/format/formats.h"
#include "fuzz_support.h"

#include <QSet>
#include <QStringList>
#include <cmath>
#include <cstring>

namespace {

// Every word the amount in words may use.
const QSet<QString> &vocabulary()
{
    static const QSet<QString> words = [] {
        QSet<QString> all;
        const QString list = QStringLiteral(
            "um dois três quatro cinco seis sete oito nove dez onze doze treze quatorze quinze dezesseis "
            "dezessete dezoito dezenove vinte trinta quarenta cinquenta sessenta setenta oitenta noventa "
            "cem cento duzentos trezentos quatrocentos quinhentos seiscentos setecentos oitocentos "
            "novecentos mil milhão milhões e zero real reais centavo centavos menos");
        for (const QString &word : list.split(QLatin1Char(' ')))
            all.insert(word);
        return all;
    }();
    return words;
}

void checkWords(qint64 cents)
{
    const QString words = AmountInWords::_moneyInWords(cents);
    const QString detail = QStringLiteral("%1 gives «%2»").arg(cents).arg(words);
    FUZZ_CHECK(!words.isEmpty() && words == words.trimmed(), detail);
    FUZZ_CHECK(!words.contains(QStringLiteral("  ")) && !words.contains(QStringLiteral(" ,")), detail);
    FUZZ_CHECK(words.startsWith(QStringLiteral("menos ")) == (cents < 0), detail);
    FUZZ_CHECK((cents == 0) == (words == QStringLiteral("zero reais")), detail);
    const qint64 reais = cents / 100;
    const qint64 centavos = std::abs(cents % 100);
    FUZZ_CHECK(words.endsWith(QStringLiteral("centavo")) == (centavos == 1), detail);
    FUZZ_CHECK(words.endsWith(QStringLiteral("centavos")) == (centavos > 1), detail);
    FUZZ_CHECK((words.contains(QStringLiteral(" real")) || words.contains(QStringLiteral(" reais")))
            == (reais != 0 || cents == 0),
        detail);
    // Up to a billion reais every group is written out in words.
    if (reais > -1000000000 && reais < 1000000000) {
        QString plain = words;
        plain.remove(QLatin1Char(','));
        for (const QString &word : plain.split(QLatin1Char(' ')))
            FUZZ_CHECK(vocabulary().contains(word), detail + QStringLiteral(": «%1»").arg(word));
    }
    const QString marked = markedReceiptAmount(cents);
    FUZZ_CHECK(marked.startsWith(QStringLiteral("*** ")) && marked.endsWith(QStringLiteral(" ***")), marked);
    FUZZ_CHECK(marked.mid(4, marked.size() - 8).toLower() == words, marked);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The first 8 bytes as an amount in centavos, in full and reduced to smaller ranges.
    if (size >= 8) {
        qint64 cents = 0;
        std::memcpy(&cents, data, sizeof cents);
        checkWords(cents);
        checkWords(cents % 100000000000); // under a billion reais
        checkWords(cents % 100000);
        // The receipt's plain amount is read back to the same centavos (exact in a double up to here).
        for (qint64 amount : {cents % 1000000000000000, cents % 100000}) {
            const QString plain = Formats::plainMoney(amount);
            FUZZ_CHECK(Formats::parseMoney(plain) == amount, plain);
            FUZZ_CHECK(
                Formats::parseMoney(Formats::money(amount).remove(QStringLiteral("R$\u00A0"))) == amount,
                Formats::money(amount));
        }
    }

    // Any text as a typed number.
    const QString input = fuzz::text(data, size);
    const std::optional<double> number = Formats::parseNumber(input);
    const qint64 money = Formats::parseMoney(input);
    if (!number) {
        FUZZ_CHECK(money == 0, input);
        return 0;
    }
    FUZZ_CHECK(!std::isnan(*number), input);
    for (QChar c : input)
        FUZZ_CHECK(c.isDigit() || c.isSpace() || QStringLiteral(".,+-").contains(c), input);
    FUZZ_CHECK(money == Formats::roundHalfAway(*number * 100.0), input);
    // A number that fits is written back and read again to the same centavos.
    if (std::abs(*number) < 1e12) {
        const QString again = Formats::plainMoney(money);
        FUZZ_CHECK(Formats::parseMoney(again) == money, input + QStringLiteral(" -> ") + again);
        FUZZ_CHECK(Formats::parseMoney(
                       QStringLiteral(" %1 ").arg(Formats::money(money)).remove(QStringLiteral("R$\u00A0")))
                == money,
            Formats::money(money));
        checkWords(money);
    }
    return 0;
}
