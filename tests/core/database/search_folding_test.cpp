#include "core/database/search_folding.h"

#include <gtest/gtest.h>
#include <string>

// The byte-level folding searches run on every row gives exactly what the full rule gives, for
// every character it takes on, and hands anything else to the full rule.
TEST(SearchFoldingTest, TheLatinFoldingOnTheBytesMatchesTheFullRule)
{
    std::string out;
    for (char32_t code = 1; code <= 0xFF; ++code) {
        const QString character = QString::fromUcs4(&code, 1);
        const QByteArray bytes = character.toUtf8();
        SCOPED_TRACE(uint(code));
        if (SearchFolding::foldLatin(bytes.constData(), size_t(bytes.size()), out)) {
            EXPECT_EQ(QString::fromStdString(out), SearchFolding::fold(character));
        }
    }
    const struct
    {
        const char *text;
        const char *folded; // nullptr: not folded on the bytes
    } cases[] = {
        {"João da Conceição", "joao da conceicao"}, {"ÁLVARO ÑANDÚ Ü", "alvaro nandu u"},
        {"São José", "sao jose"}, {"Straße Æ Ø", "stra\xC3\x9F\x65 \xC3\xA6 \xC3\xB8"}, {"ª", nullptr},
        {"Łukasz", nullptr}, {"emoji 🙂", nullptr}, {"\xC3", nullptr}, // cut in the middle of a letter
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const std::string text(c.text);
        const bool folded = SearchFolding::foldLatin(text.data(), text.size(), out);
        ASSERT_EQ(folded, c.folded != nullptr);
        if (folded) {
            EXPECT_EQ(out, std::string(c.folded));
            EXPECT_EQ(QString::fromStdString(out), SearchFolding::fold(QString::fromUtf8(c.text)));
        }
    }
}
