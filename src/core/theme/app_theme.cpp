#include "core/theme/app_theme.h"

#include "core/theme/material_scheme.h"

// The standard colour roles copied from the generated scheme before the overrides apply.
#define VELMORA_SCHEME_ROLES(X)                                                                              \
    X(primary)                                                                                               \
    X(onPrimary)                                                                                             \
    X(primaryContainer)                                                                                      \
    X(onPrimaryContainer)                                                                                    \
    X(secondary)                                                                                             \
    X(onSecondary)                                                                                           \
    X(secondaryContainer)                                                                                    \
    X(onSecondaryContainer)                                                                                  \
    X(tertiary)                                                                                              \
    X(onTertiary)                                                                                            \
    X(tertiaryContainer)                                                                                     \
    X(onTertiaryContainer)                                                                                   \
    X(error)                                                                                                 \
    X(onError)                                                                                               \
    X(errorContainer)                                                                                        \
    X(onErrorContainer)                                                                                      \
    X(background)                                                                                            \
    X(onBackground)                                                                                          \
    X(surface)                                                                                               \
    X(onSurface)                                                                                             \
    X(surfaceVariant)                                                                                        \
    X(onSurfaceVariant)                                                                                      \
    X(outline)                                                                                               \
    X(outlineVariant)                                                                                        \
    X(shadow)                                                                                                \
    X(scrim)                                                                                                 \
    X(inverseSurface)                                                                                        \
    X(inverseOnSurface)                                                                                      \
    X(inversePrimary)

namespace {

QColor _rgb(QRgb argb)
{
    return QColor::fromRgba(argb);
}

// Shared by both themes: flat cards without outer margin, filled inputs with rounded outlines.
void _applyCommonShapes(ThemeValues &v)
{
    v.topBarForeground = Qt::white;
    v.topBarTitleCentered = false;
    v.cardElevation = 0;
    v.cardMargin = 0;
    v.inputPadding = 16;
    v.inputRadius = 14;
    v.inputBorderWidth = 1;
    v.inputFocusedBorderWidth = 2;
}

} // namespace

ThemePalette::ThemePalette(const ThemeValues &values, QObject *parent)
    : QObject(parent)
    , m_values(values)
{ }

AppTheme::AppTheme(QObject *parent)
    : QObject(parent)
    , m_light(new ThemePalette(lightValues(), this))
    , m_dark(new ThemePalette(darkValues(), this))
{ }

ThemeValues AppTheme::lightValues()
{
    ThemeValues v;
    v.dark = false;
#define X(role) v.role = _rgb(MaterialScheme::Light::role);
    VELMORA_SCHEME_ROLES(X)
#undef X
    _applyCommonShapes(v);

    v.secondary = _rgb(0xFF087CC1);
    v.surface = _rgb(0xFFF4FAFF);
    v.windowBackground = _rgb(0xFFF4FAFF);
    v.topBarBackground = _rgb(0xFF031B3D);

    // Cards keep the toolkit's unelevated look: the surface colour, no border, the Material 3
    // medium corner.
    v.cardColor = v.surface;
    v.cardBorderColor = Qt::transparent;
    v.cardBorderWidth = 0;
    v.cardRadius = 12;

    v.inputFill = Qt::white;
    v.inputBorderColor = _rgb(0xFFD5DEE8);
    v.inputFocusedBorderColor = _rgb(0xFF031B3D);

    // Dialogs keep the toolkit's default, which is the theme's surface.
    v.dialogBackground = v.surface;
    return v;
}

ThemeValues AppTheme::darkValues()
{
    ThemeValues v;
    v.dark = true;
#define X(role) v.role = _rgb(MaterialScheme::Dark::role);
    VELMORA_SCHEME_ROLES(X)
#undef X
    _applyCommonShapes(v);

    v.secondary = _rgb(0xFF54D6A4);
    v.surface = _rgb(0xFF172033);
    v.windowBackground = _rgb(0xFF0B1220);
    v.topBarBackground = _rgb(0xFF0B1220);

    v.cardColor = _rgb(0xFF172033);
    v.cardBorderColor = _rgb(0xFF2A3850);
    v.cardBorderWidth = 1;
    v.cardRadius = 18;

    v.inputFill = _rgb(0xFF172033);
    v.inputBorderColor = _rgb(0xFF2A3850);
    v.inputFocusedBorderColor = _rgb(0xFF69A5FF);

    v.dialogBackground = _rgb(0xFF172033);
    return v;
}
