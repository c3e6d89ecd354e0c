/*
 * Checks that the chosen theme survives in a small text file and that a missing, unusual or
 * unwritable file does no more than leave a usable theme. The notifier starts light, reads the
 * file asynchronously and writes it again when the mode changes, so the tests wait for its futures
 * before they look at the result. The last test covers the registry that hands out this notifier,
 * built without a database.
 */
#include "app/service_registry.h"
#include "core/errors.h"
#include "core/theme/theme_mode_notifier.h"
#include "support/async_wait.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// One way the file can look at start and the theme it must lead to. An absent file and an empty
// one are separate cases.
struct ThemeFileCase
{
    const char *name;
    std::optional<QByteArray> content; // nullopt: no file
    bool dark;
};

// GoogleTest finds this by argument lookup and prints the case name in failures instead of the raw
// bytes of the struct.
void PrintTo(const ThemeFileCase &c, std::ostream *out)
{
    *out << c.name;
}

// The byte-order mark and, below it, U+00A0, both as UTF-8 bytes.
const QByteArray kBom = QByteArray::fromHex("efbbbf");
const QByteArray kNoBreakSpace = QByteArray::fromHex("c2a0");

// The marker text keeps a file that can't be opened from passing for an empty one.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

class ThemeFileTest : public ::testing::TestWithParam<ThemeFileCase>
{
};

TEST_P(ThemeFileTest, StartsLightAndFollowsTheFile)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("tema.txt"));
    if (GetParam().content) {
        // The inner scope closes the file, which flushes the text to disk before the notifier
        // reads it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(*GetParam().content);
    }
    ThemeModeNotifier notifier(path);
    EXPECT_FALSE(notifier.isDark()) << "light until the file has been read";
    awaitFuture(notifier.loaded());
    EXPECT_EQ(notifier.isDark(), GetParam().dark);
}

// Marks and spaces are dropped only at the ends, and the remaining word must be exactly "dark" in
// lower case. The names become part of the test names, so they may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Contents, ThemeFileTest,
    ::testing::Values(ThemeFileCase{"dark", QByteArray("dark"), true},
        ThemeFileCase{"dark_with_line_end", QByteArray("dark\n"), true},
        ThemeFileCase{"dark_with_spaces", QByteArray("  dark \r\n"), true},
        // Saved by Notepad: a byte-order mark, UTF-16, no-break spaces.
        ThemeFileCase{"utf8_byte_order_mark", kBom + "dark", true},
        ThemeFileCase{"utf8_mark_and_line_end", kBom + "dark\r\n", true},
        ThemeFileCase{"utf16_with_mark", QByteArray::fromHex("fffe6400610072006b00"), true},
        ThemeFileCase{"no_break_spaces", kNoBreakSpace + "dark" + kNoBreakSpace, true},
        ThemeFileCase{"latin1_no_break_space", QByteArray("dark\xA0"), true},
        ThemeFileCase{"ideographic_space", QByteArray::fromHex("e38080") + "dark", true},
        ThemeFileCase{"mark_inside_the_word", "da" + kBom + "rk", false},
        ThemeFileCase{"capitalised", QByteArray("Dark"), false},
        ThemeFileCase{"capitalised_with_mark", kBom + "Dark", false},
        ThemeFileCase{"upper_case", QByteArray("DARK"), false},
        ThemeFileCase{"light", QByteArray("light"), false}, ThemeFileCase{"empty", QByteArray(""), false},
        ThemeFileCase{"other_word", QByteArray("escuro"), false},
        ThemeFileCase{"missing", std::nullopt, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ThemeModeNotifierTest, TogglingWritesTheFileAndTwiceReturns)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("tema.txt"));
    ThemeModeNotifier notifier(path);
    awaitFuture(notifier.loaded());

    int changes = 0;
    QObject::connect(&notifier, &ThemeModeNotifier::darkChanged, [&] { ++changes; });
    notifier.toggle();
    EXPECT_TRUE(notifier.isDark()) << "the state changes before the file is written";
    // The theme is already dark; the call is made for its future, which tells when the file has
    // been written.
    awaitFuture(notifier.setDark(true));
    EXPECT_EQ(readAll(path), "dark");

    notifier.toggle();
    awaitFuture(notifier.setDark(false));
    EXPECT_FALSE(notifier.isDark());
    EXPECT_EQ(readAll(path), "light");
    // Four calls but two changes: setting the mode already in force doesn't signal.
    EXPECT_EQ(changes, 2);

    // A later start reads what was left.
    ThemeModeNotifier again(path);
    awaitFuture(again.loaded());
    EXPECT_FALSE(again.isDark());
}

TEST(ThemeModeNotifierTest, AFailedWriteKeepsTheChosenTheme)
{
    QTemporaryDir dir;
    // The theme file's directory does not exist, so writing fails.
    const QString path = QDir(dir.path()).filePath(QStringLiteral("inexistente/tema.txt"));
    ThemeModeNotifier notifier(path);
    awaitFuture(notifier.loaded());
    // The future has to complete even though nothing can be written, or this wait would fail.
    awaitFuture(notifier.setDark(true));
    EXPECT_TRUE(notifier.isDark());
    EXPECT_FALSE(QFile::exists(path));
}

TEST(ServiceRegistryTest, ReadingTheDatabaseBeforeItWasSuppliedFails)
{
    QTemporaryDir dir;
    ServiceRegistry registry(nullptr, QDir(dir.path()).filePath(QStringLiteral("tema.txt")));
    try {
        registry.appDatabaseProvider();
        FAIL() << "no database was supplied";
    } catch (const StateException &e) {
        EXPECT_EQ(e.message(), QStringLiteral("O banco ainda não foi inicializado."));
    }
    // The theme doesn't depend on the database, so it is available even while the database is not.
    ASSERT_NE(registry.themeModeProvider(), nullptr);
}
