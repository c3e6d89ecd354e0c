#include "core/input/brazilian_input_formatters.h"
#include "core/input/brazilian_masks.h"
#include "support/qt_printers.h"

#include <QJSEngine>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

enum class Mask { PostalCode, Phone, Document };

struct MaskCase
{
    Mask mask;
    const char *input;
    const char *expected;
};

QString masked(Mask mask, const QString &text)
{
    switch (mask) {
    case Mask::PostalCode:
        return BrazilianMasks::postalCode(text);
    case Mask::Phone:
        return BrazilianMasks::phone(text);
    case Mask::Document:
        return BrazilianMasks::document(text);
    }
    return {};
}

void PrintTo(const MaskCase &c, std::ostream *out)
{
    *out << '"' << c.input << '"';
}

class MaskExamples : public ::testing::TestWithParam<MaskCase>
{
};

TEST_P(MaskExamples, WritesTheDigitsIntoTheMask)
{
    const MaskCase &c = GetParam();
    EXPECT_EQ(masked(c.mask, QString::fromUtf8(c.input)), QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(PostalCode, MaskExamples,
    ::testing::Values(MaskCase{Mask::PostalCode, "12345678", "12345-678"},
        MaskCase{Mask::PostalCode, "123456789", "12345-678"}, // 9th digit dropped
        MaskCase{Mask::PostalCode, "ab12", "12"}, MaskCase{Mask::PostalCode, "12345", "12345"},
        MaskCase{Mask::PostalCode, "123456", "12345-6"}, MaskCase{Mask::PostalCode, "12345-678", "12345-678"},
        MaskCase{Mask::PostalCode, "", ""}, MaskCase{Mask::PostalCode, "CEP", ""}));

INSTANTIATE_TEST_SUITE_P(Phone, MaskExamples,
    ::testing::Values(MaskCase{Mask::Phone, "1", "(1"}, MaskCase{Mask::Phone, "113", "(11) 3"},
        MaskCase{Mask::Phone, "1133334444", "(11) 3333-4444"},
        MaskCase{Mask::Phone, "11999998888", "(11) 99999-8888"}, // hyphen moves at the 11th digit
        MaskCase{Mask::Phone, "119999988881", "(11) 99999-8888"}, // 12th digit dropped
        MaskCase{Mask::Phone, "(11) 3333-4444", "(11) 3333-4444"}, MaskCase{Mask::Phone, "(11 9", "(11) 9"},
        MaskCase{Mask::Phone, "", ""}, MaskCase{Mask::Phone, "1١1", "(11"})); // only ASCII digits count

INSTANTIATE_TEST_SUITE_P(Document, MaskExamples,
    ::testing::Values(MaskCase{Mask::Document, "11222333000181", "11.222.333/0001-81"},
        MaskCase{Mask::Document, "1234", "123.4"}, MaskCase{Mask::Document, "12345678909", "123.456.789-09"},
        MaskCase{Mask::Document, "123456789012", "12.345.678/9012"},
        MaskCase{Mask::Document, "123.456.789-09", "123.456.789-09"},
        MaskCase{Mask::Document, "112223330001819", "11.222.333/0001-81"}, MaskCase{Mask::Document, "", ""}));

INSTANTIATE_TEST_SUITE_P(AlphanumericDocument, MaskExamples,
    ::testing::Values(MaskCase{Mask::Document, "12ABC34501DE35", "12.ABC.345/01DE-35"},
        MaskCase{Mask::Document, "12abc34501de35", "12.ABC.345/01DE-35"},
        MaskCase{Mask::Document, "12.ABC.345/01DE-35", "12.ABC.345/01DE-35"},
        // A letter means a CNPJ at once, however few characters there are.
        MaskCase{Mask::Document, "1a", "1A"}, MaskCase{Mask::Document, "123a", "12.3A"},
        MaskCase{Mask::Document, "12345678901a", "12.345.678/901A"},
        // Letters stand only in the first twelve positions: later ones are dropped.
        MaskCase{Mask::Document, "12ABC34501DEF35", "12.ABC.345/01DE-35"},
        MaskCase{Mask::Document, "12ABC34501DE3X5", "12.ABC.345/01DE-35"},
        MaskCase{Mask::Document, "12345678901234A", "12.345.678/9012-34"},
        // Only ASCII letters: accented ones are dropped like any other character.
        MaskCase{Mask::Document, "12ÁBC", "12.BC"}));

// The stored form of a document: an alphanumeric CNPJ as its upper-case letters and digits, any other
// text as its digits, as numeric documents always were.
TEST(StoredDocument, KeepsTheLettersOfAnAlphanumericCnpjOnly)
{
    const std::vector<std::pair<const char *, const char *>> cases{
        {"12.abc.345/01de-35", "12ABC34501DE35"},
        {" 12 ABC 345 01DE 35 ", "12ABC34501DE35"},
        {"12ABC34501DE35", "12ABC34501DE35"},
        {"11.222.333/0001-81", "11222333000181"},
        {"123.456.789-09", "12345678909"},
        // Not 14 letters and digits with letters in the root only: the digits alone.
        {"12ABC34501DEA5", "12345015"},
        {"12ABC34501DE355", "1234501355"},
        {"12ABC34501DE3", "12345013"},
        {"CPF: 123x456y789z09", "12345678909"},
        {"12ÁBC34501DE35", "123450135"},
        {"abc.def", ""},
        {"", ""},
    };
    for (const auto &[text, stored] : cases)
        EXPECT_EQ(BrazilianMasks::storedDocument(QString::fromUtf8(text)), QString::fromUtf8(stored)) << text;
    EXPECT_TRUE(BrazilianMasks::hasLetter(QStringLiteral("12ABC34501DE35")));
    EXPECT_FALSE(BrazilianMasks::hasLetter(QStringLiteral("11222333000181")));
}

TEST(MaskDigits, KeepsOnlyAsciiDigits)
{
    EXPECT_EQ(BrazilianMasks::digitsOnly(QStringLiteral("(11) 99999-8888")), QStringLiteral("11999998888"));
    EXPECT_EQ(BrazilianMasks::digitsOnly(QStringLiteral("sem número")), QString());
    EXPECT_EQ(BrazilianMasks::digitsOnly(QString::fromUtf8("1١2")), QStringLiteral("12"));
}

struct HookCase
{
    Mask mask;
    const char *oldText;
    const char *newText;
    int caretInNewText;
    const char *expected;
};

void PrintTo(const HookCase &c, std::ostream *out)
{
    *out << '"' << c.oldText << "\" -> \"" << c.newText << '"';
}

class InputHooks : public ::testing::TestWithParam<HookCase>
{
};

TextFieldValue hook(Mask mask, const TextFieldValue &oldValue, const TextFieldValue &newValue)
{
    switch (mask) {
    case Mask::PostalCode:
        return BrazilianPostalCodeInputFormatter::formatEditUpdate(oldValue, newValue);
    case Mask::Phone:
        return BrazilianPhoneInputFormatter::formatEditUpdate(oldValue, newValue);
    case Mask::Document:
        return CpfCnpjInputFormatter::formatEditUpdate(oldValue, newValue);
    }
    return {};
}

TEST_P(InputHooks, RemaskTheNewTextAndPutTheCaretAtTheEnd)
{
    const HookCase &c = GetParam();
    const QString oldText = QString::fromUtf8(c.oldText);
    const TextFieldValue before{oldText, int(oldText.size()), int(oldText.size())};
    const TextFieldValue after{QString::fromUtf8(c.newText), c.caretInNewText, c.caretInNewText};
    const QString expected = QString::fromUtf8(c.expected);
    EXPECT_EQ(
        hook(c.mask, before, after), (TextFieldValue{expected, int(expected.size()), int(expected.size())}));
}

INSTANTIATE_TEST_SUITE_P(Edits, InputHooks,
    ::testing::Values(
        // The closing parenthesis deleted: the mask comes back.
        HookCase{Mask::Phone, "(11) 9", "(11 9", 3, "(11) 9"},
        // Pasting formatted or unformatted numbers gives the same field.
        HookCase{Mask::Phone, "", "(11) 99999-8888", 15, "(11) 99999-8888"},
        HookCase{Mask::Phone, "", "11999998888", 11, "(11) 99999-8888"},
        // The 11th digit switches to the mobile pattern.
        HookCase{Mask::Phone, "(11) 9999-9888", "(11) 9999-98888", 15, "(11) 99999-8888"},
        // A digit typed in the middle: the caret still goes to the end.
        HookCase{Mask::Document, "123.456.789-0", "1293.456.789-0", 3, "129.345.678-90"},
        HookCase{Mask::Document, "123.456.789-09", "123.456.789-091", 15, "12.345.678/9091"},
        HookCase{Mask::PostalCode, "12345-678", "12345-6789", 10, "12345-678"},
        HookCase{Mask::PostalCode, "12345-6", "12345-", 6, "12345"}, // a trailing literal never stays
        HookCase{Mask::Document, "1", "", 0, ""}));

// The document field typed one key at a time, each key going to the end of what the hook gave back:
// lower-case letters come out in upper case, a letter where a check digit goes and a 15th character
// are refused, and the caret stays at the end.
TEST(DocumentHook, AnAlphanumericCnpjTypedKeyByKey)
{
    const std::vector<std::pair<char, const char *>> keys{{'1', "1"}, {'2', "12"}, {'a', "12.A"},
        {'b', "12.AB"}, {'C', "12.ABC"}, {'3', "12.ABC.3"}, {'4', "12.ABC.34"}, {'5', "12.ABC.345"},
        {'0', "12.ABC.345/0"}, {'1', "12.ABC.345/01"}, {'d', "12.ABC.345/01D"}, {'e', "12.ABC.345/01DE"},
        {'f', "12.ABC.345/01DE"}, {'3', "12.ABC.345/01DE-3"}, {'x', "12.ABC.345/01DE-3"},
        {'5', "12.ABC.345/01DE-35"}, {'9', "12.ABC.345/01DE-35"}};
    TextFieldValue field;
    for (const auto &[key, expected] : keys) {
        const QString typed = field.text + QLatin1Char(key);
        field = CpfCnpjInputFormatter::formatEditUpdate(field, {typed, int(typed.size()), int(typed.size())});
        const QString text = QString::fromLatin1(expected);
        EXPECT_EQ(field, (TextFieldValue{text, int(text.size()), int(text.size())})) << "after " << key;
    }
    // Deleting back over the letters returns to the numeric masks.
    for (const char *expected : {"12.ABC.345/01DE-3", "12.ABC.345/01DE", "12.ABC.345/01D"}) {
        field = CpfCnpjInputFormatter::formatEditUpdate(field, {field.text.chopped(1), 0, 0});
        EXPECT_EQ(field.text, QString::fromLatin1(expected));
    }
    field = CpfCnpjInputFormatter::formatEditUpdate(field, {QStringLiteral("12.345/01"), 0, 0});
    EXPECT_EQ(field.text, QStringLiteral("123.450.1"));
}

TEST(BrazilianInputMask, ReformatsWithTheHookOfItsKind)
{
    BrazilianInputMask mask;
    QSignalSpy kindChanged(&mask, &BrazilianInputMask::kindChanged);
    EXPECT_EQ(mask.kind(), BrazilianInputMask::Kind::Document);
    EXPECT_EQ(mask.reformat(QString(), QStringLiteral("11222333000181")).text,
        QStringLiteral("11.222.333/0001-81"));

    mask.setKind(BrazilianInputMask::Kind::Phone);
    mask.setKind(BrazilianInputMask::Kind::Phone);
    EXPECT_EQ(kindChanged.count(), 1);
    const TextFieldValue phone = mask.reformat(QStringLiteral("(11) 9"), QStringLiteral("(11 9"));
    EXPECT_EQ(phone, (TextFieldValue{QStringLiteral("(11) 9"), 6, 6}));

    mask.setKind(BrazilianInputMask::Kind::PostalCode);
    EXPECT_EQ(kindChanged.count(), 2);
    EXPECT_EQ(mask.mask(QStringLiteral("01310100")), QStringLiteral("01310-100"));
}

// A QML text field reaches the object through the meta-object system only: the kind by its enum
// property, the result's text and caret as properties of the returned value.
TEST(BrazilianInputMask, IsUsableFromScript)
{
    BrazilianInputMask mask;
    QJSEngine engine;
    engine.installExtensions(QJSEngine::AllExtensions);
    QJSEngine::setObjectOwnership(&mask, QJSEngine::CppOwnership);
    engine.globalObject().setProperty(QStringLiteral("field"), engine.newQObject(&mask));
    engine.globalObject().setProperty(
        QStringLiteral("Kind"), engine.newQMetaObject(&BrazilianInputMask::staticMetaObject));

    const QJSValue result = engine.evaluate(
        QStringLiteral("field.kind = Kind.Phone; var v = field.reformat('', '11999998888'); [v.text, "
                       "v.selectionBase, v.selectionExtent, field.mask('1133334444')]"));
    ASSERT_FALSE(result.isError()) << result.toString().toStdString();
    EXPECT_EQ(mask.kind(), BrazilianInputMask::Kind::Phone);
    EXPECT_EQ(result.property(0).toString(), QStringLiteral("(11) 99999-8888"));
    EXPECT_EQ(result.property(1).toInt(), 15);
    EXPECT_EQ(result.property(2).toInt(), 15);
    EXPECT_EQ(result.property(3).toString(), QStringLiteral("(11) 3333-4444"));
}

} // namespace
