#include "core/theme/app_theme.h"
#include "core/theme/material_scheme.h"

#include <QColor>
#include <QVariant>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Values are read through the meta-object, by the property names QML binds to.
QVariant _read(const ThemePalette *palette, const char *name)
{
    const QVariant value = palette->property(name);
    EXPECT_TRUE(value.isValid()) << "no property " << name;
    return value;
}

QString _hex(QRgb argb)
{
    return QStringLiteral("0x%1").arg(argb, 8, 16, QLatin1Char('0')).toUpper();
}

struct Expected
{
    const char *property;
    QVariant value;
};

void _expectValues(const ThemePalette *palette, const std::vector<Expected> &cases)
{
    for (const Expected &expected : cases) {
        const QVariant actual = _read(palette, expected.property);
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
#define ROLE(name)                                                                                           \
    Role                                                                                                     \
    {                                                                                                        \
#name, MaterialScheme::Light::name, MaterialScheme::Dark::name                                       \
    }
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
    EXPECT_GT(theme.light()->onPrimary().lightness(), theme.light()->primary().lightness());
    EXPECT_LT(theme.dark()->onPrimary().lightness(), theme.dark()->primary().lightness());
}
