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
