/*
 * Checks the colours and shapes of the light and dark palettes, and the movement of the current
 * palette from one to the other. Fixed palettes are read by property name and compared with a
 * table of expected values, either written out here or taken from the generated scheme. The
 * transition is watched while the event loop runs, and the blending behind it is also checked on
 * plain values, without a clock. The last test holds the dialog veil and the tint helper to limits
 * of lightness instead of exact colours.
 */
#include "core/theme/app_theme.h"
#include "core/theme/material_scheme.h"
#include "support/async_wait.h"

#include <QColor>
#include <QVariant>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Values are read through the meta-object, by the property names QML binds to.
QVariant _read(const ThemePalette *palette, const char *name)
{
    // QObject::property gives an invalid QVariant for an unknown name, so a renamed property is
    // reported by name and not as an odd colour mismatch.
    const QVariant value = palette->property(name);
    EXPECT_TRUE(value.isValid()) << "no property " << name;
    return value;
}

QString _hex(QRgb argb)
{
    // Eight digits with leading zeros keep the alpha visible in a failure message. toUpper also
    // turns the prefix into "0X", which is harmless because both sides of a comparison pass
    // through here.
    return QStringLiteral("0x%1").arg(argb, 8, 16, QLatin1Char('0')).toUpper();
}

struct Expected
{
    const char *property;
    QVariant value;
};

// Goes on after a mismatch, so one run reports all the wrong properties of a palette.
void _expectValues(const ThemePalette *palette, const std::vector<Expected> &cases)
{
    for (const Expected &expected : cases) {
        const QVariant actual = _read(palette, expected.property);
        // Colours are compared as 8-bit ARGB, since QColor's own equality also looks at the colour
        // model and at 16-bit channels. Other values are compared as QVariants, where numbers of
        // different types are equal by value: 16 matches 16.0.
        if (expected.value.metaType() == QMetaType::fromType<QColor>()) {
            EXPECT_EQ(_hex(actual.value<QColor>().rgba()), _hex(expected.value.value<QColor>().rgba()))
                << expected.property;
        } else {
            EXPECT_EQ(actual, expected.value) << expected.property;
        }
    }
}

QVariant _color(QRgb argb)
{
    // fromRgba keeps the alpha byte; the QColor constructor that takes a QRgb ignores it and gives
    // an opaque colour.
    return QVariant::fromValue(QColor::fromRgba(argb));
}

} // namespace

TEST(AppThemeTest, LightThemeCarriesTheBrandOverrides)
{
    AppTheme theme;
    EXPECT_FALSE(theme.light()->isDark());
    _expectValues(theme.light(),
        {
            {"secondary", _color(0xFF087CC1)},
            {"surface", _color(0xFFF4FAFF)},
            {"windowBackground", _color(0xFFF4FAFF)},
            {"topBarBackground", _color(0xFF031B3D)},
            {"topBarForeground", _color(0xFFFFFFFF)},
            {"topBarTitleCentered", false},
            {"cardElevation", 0},
            {"cardMargin", 0},
            {"inputFill", _color(0xFFFFFFFF)},
            {"inputPadding", 16},
            {"inputRadius", 14},
            {"inputBorderWidth", 1},
            {"inputBorderColor", _color(0xFFD5DEE8)},
            {"inputFocusedBorderWidth", 2},
            {"inputFocusedBorderColor", _color(0xFF031B3D)},
        });
}

TEST(AppThemeTest, DarkThemeCarriesTheBrandOverrides)
{
    AppTheme theme;
    EXPECT_TRUE(theme.dark()->isDark());
    _expectValues(theme.dark(),
        {
            {"secondary", _color(0xFF54D6A4)},
            {"surface", _color(0xFF172033)},
            {"windowBackground", _color(0xFF0B1220)},
            {"topBarBackground", _color(0xFF0B1220)},
            {"topBarForeground", _color(0xFFFFFFFF)},
            {"topBarTitleCentered", false},
            {"cardColor", _color(0xFF172033)},
            {"cardElevation", 0},
            {"cardMargin", 0},
            {"cardBorderWidth", 1},
            {"cardBorderColor", _color(0xFF2A3850)},
            {"cardRadius", 18},
            {"inputFill", _color(0xFF172033)},
            {"inputPadding", 16},
            {"inputRadius", 14},
            {"inputBorderWidth", 1},
            {"inputBorderColor", _color(0xFF2A3850)},
            {"inputFocusedBorderWidth", 2},
            {"inputFocusedBorderColor", _color(0xFF69A5FF)},
            {"dialogBackground", _color(0xFF172033)},
        });
}

TEST(AppThemeTest, RolesWithoutOverrideComeFromTheGeneratedScheme)
{
    struct Role
    {
        const char *property;
        QRgb light;
        QRgb dark;
    };
// Builds the property name and both scheme constants from one word, so a row can't compare a
// property with the constant of another role. A role added to the list must have the same name in
// the palette and in both halves of the scheme.
#define ROLE(name)                                                                                           \
    Role                                                                                                     \
    {                                                                                                        \
#name, MaterialScheme::Light::name, MaterialScheme::Dark::name                                       \
    }
    // secondary and surface are left out because the two tests above pin them to fixed values.
    const Role roles[] = {
        ROLE(primary),
        ROLE(onPrimary),
        ROLE(primaryContainer),
        ROLE(onPrimaryContainer),
        ROLE(onSecondary),
        ROLE(secondaryContainer),
        ROLE(onSecondaryContainer),
        ROLE(tertiary),
        ROLE(onTertiary),
        ROLE(tertiaryContainer),
        ROLE(onTertiaryContainer),
        ROLE(error),
        ROLE(onError),
        ROLE(errorContainer),
        ROLE(onErrorContainer),
        ROLE(background),
        ROLE(onBackground),
        ROLE(onSurface),
        ROLE(surfaceVariant),
        ROLE(onSurfaceVariant),
        ROLE(outline),
        ROLE(outlineVariant),
        ROLE(shadow),
        ROLE(scrim),
        ROLE(inverseSurface),
        ROLE(inverseOnSurface),
        ROLE(inversePrimary),
    };
#undef ROLE
    AppTheme theme;
    for (const Role &role : roles) {
        EXPECT_EQ(_hex(_read(theme.light(), role.property).value<QColor>().rgba()), _hex(role.light))
            << "light " << role.property;
        EXPECT_EQ(_hex(_read(theme.dark(), role.property).value<QColor>().rgba()), _hex(role.dark))
            << "dark " << role.property;
    }
}

TEST(AppThemeTest, LightAndDarkAreBuiltFromTheirOwnBrightness)
{
    // Guards against both themes being filled from the same half of the generated scheme.
    AppTheme theme;
    EXPECT_NE(theme.light()->primary(), theme.dark()->primary());
    EXPECT_NE(theme.light()->onSurface(), theme.dark()->onSurface());
    // Text on the primary colour is the lighter of the two in the light theme and the darker in
    // the dark one, so swapped halves fail here even though the colours still differ.
    EXPECT_GT(theme.light()->onPrimary().lightness(), theme.light()->primary().lightness());
    EXPECT_LT(theme.dark()->onPrimary().lightness(), theme.dark()->primary().lightness());
}

TEST(AppThemeTest, TheCurrentThemeMovesToTheNewModeOverTheTransition)
{
    AppTheme theme;
    // Both ends are taken from the fixed palettes before the switch; only the current palette
    // moves between them.
    const QColor light = theme.light()->windowBackground();
    const QColor dark = theme.dark()->windowBackground();
    EXPECT_EQ(theme.current()->windowBackground(), light);

    theme.setDarkMode(true);
    // The dark flag (which picks the toolkit's text colours) switches at once; colours start from
    // where they were.
    EXPECT_TRUE(theme.current()->isDark());
    EXPECT_EQ(theme.current()->windowBackground(), light);

    bool sawBetween = false;
    ASSERT_TRUE(spinUntil([&] {
        const QColor now = theme.current()->windowBackground();
        // Sampled on each turn of the wait and kept once true, so a single colour that is neither
        // end is enough to prove a gradual change.
        sawBetween = sawBetween || (now != light && now != dark);
        return now == dark;
    }));
    EXPECT_TRUE(sawBetween) << "the colour jumped instead of moving";
    // The background has arrived by now, and the other colours must have arrived with it.
    EXPECT_EQ(theme.current()->values().cardColor, theme.dark()->cardColor());
    EXPECT_EQ(theme.current()->dialogBackground(), QColor(0xFF172033));
}

TEST(AppThemeTest, BlendMixesColoursAndTakesTheTargetsShapes)
{
    const ThemeValues light = AppTheme::lightValues();
    const ThemeValues dark = AppTheme::darkValues();
    const ThemeValues start = AppTheme::blend(light, dark, 0.0);
    const ThemeValues half = AppTheme::blend(light, dark, 0.5);
    const ThemeValues end = AppTheme::blend(light, dark, 1.0);

    EXPECT_EQ(start.windowBackground, light.windowBackground);
    EXPECT_EQ(end.windowBackground, dark.windowBackground);
    // With reds of 0xF4 (244) and 0x0B (11), as in the palettes above, the middle is 127.5 of 255,
    // or 0.5. The tolerance leaves room for rounding in the colour channels.
    EXPECT_NEAR(half.windowBackground.redF(),
        (light.windowBackground.redF() + dark.windowBackground.redF()) / 2, 0.01);
    EXPECT_NEAR(half.cardBorderColor.alphaF(), 0.5, 0.01) << "transparent to opaque border";
    // Sizes and the dark flag aren't mixed: halfway through they already have the target's values.
    EXPECT_EQ(half.cardRadius, dark.cardRadius);
    EXPECT_TRUE(half.dark);
}

TEST(AppThemeTest, TheVeilBehindADialogDimsInBothThemes)
{
    AppTheme theme;
    for (const ThemePalette *palette : {theme.light(), theme.dark()}) {
        const QColor veil = palette->modalOverlay();
        // The veil must be strong enough to dim, yet let the screen behind it show through.
        EXPECT_GT(veil.alphaF(), 0.3);
        EXPECT_LT(veil.alphaF(), 1.0);
        EXPECT_LT(veil.lightnessF(), 0.2) << "a light veil brightens the screen";
    }
    // This navy has a lightness of about 0.13, the mean of its largest and smallest channels (61
    // and 3) over 255. With false it comes back untouched; with true it must be lifted to 0.7 or
    // more.
    EXPECT_EQ(theme.readableTint(QColor(0xFF031B3D), false), QColor(0xFF031B3D));
    EXPECT_GE(theme.readableTint(QColor(0xFF031B3D), true).lightnessF(), 0.7);
}
