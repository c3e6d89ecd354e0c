/*
 * Builds the light and dark themes and fades the palette on screen from one to the other. Each
 * theme starts from the generated scheme's roles, takes the shared shapes, and then sets its own
 * values over them, so that order matters. Three palettes exist: the two fixed targets and the
 * current one, which setDarkMode() moves by way of an animation running from 0 to 1. Colours blend
 * along the way, while the other values switch at the first step.
 */
#include "core/theme/app_theme.h"

#include "core/theme/material_scheme.h"

#include <algorithm>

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

// Takes 0xAARRGGBB and keeps the alpha, which QColor's constructor from a QRgb would ignore.
// 0xFF087CC1 is opaque with red 8, green 124 and blue 193.
QColor _rgb(QRgb argb)
{
    return QColor::fromRgba(argb);
}

// Shared by both themes: flat cards without outer margin, filled inputs with rounded outlines.
void _applyCommonShapes(ThemeValues &v)
{
    // Both theme builders call this before setting their own values, so a theme can still replace
    // any of these.
    v.topBarForeground = Qt::white;
    v.topBarTitleCentered = false;
    v.cardElevation = 0;
    v.cardMargin = 0;
    v.inputPadding = 16;
    v.inputRadius = 14;
    v.inputBorderWidth = 1;
    v.inputFocusedBorderWidth = 2;
    // The toolkit's dark theme lightens the screen behind a dialog; both themes dim it instead.
    v.modalOverlay = QColor::fromRgba(0x8A000000);
}

// Every colour of a theme, for blending one theme into the other.
constexpr QColor ThemeValues::*kColours[] = {
#define X(role) &ThemeValues::role,
    VELMORA_SCHEME_ROLES(X)
#undef X
        & ThemeValues::windowBackground,
    &ThemeValues::topBarBackground,
    &ThemeValues::topBarForeground,
    &ThemeValues::cardColor,
    &ThemeValues::cardBorderColor,
    &ThemeValues::inputFill,
    &ThemeValues::inputBorderColor,
    &ThemeValues::inputFocusedBorderColor,
    &ThemeValues::dialogBackground,
    &ThemeValues::modalOverlay,
};

// Moves each channel, alpha included, in a straight line: from 0.2 to 1.0 at t = 0.25 gives 0.4.
// The light theme's transparent card border is black with alpha 0, so halfway to the dark one it
// is a darker blue at half opacity.
QColor _mix(const QColor &a, const QColor &b, qreal t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
        float(a.greenF() + (b.greenF() - a.greenF()) * t), float(a.blueF() + (b.blueF() - a.blueF()) * t),
        float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

} // namespace

ThemePalette::ThemePalette(const ThemeValues &values, QObject *parent)
    : QObject(parent)
    , m_values(values)
{ }

void ThemePalette::setValues(const ThemeValues &values)
{
    // No comparison with the old values: each call signals, which during a transition means once
    // per animation step.
    m_values = values;
    emit changed();
}

AppTheme::AppTheme(QObject *parent)
    : QObject(parent)
    , m_light(new ThemePalette(lightValues(), this))
    , m_dark(new ThemePalette(darkValues(), this))
    , m_current(new ThemePalette(lightValues(), this))
    , m_transition(new QVariantAnimation(this))
{
    m_transition->setDuration(transitionMs);
    m_transition->setStartValue(0.0);
    m_transition->setEndValue(1.0);
    connect(m_transition, &QVariantAnimation::valueChanged, this, [this](const QVariant &progress) {
        // The target is looked up at each step from m_darkMode, so the flag has to be set before
        // the animation starts.
        const ThemeValues &target = m_darkMode ? m_dark->values() : m_light->values();
        m_current->setValues(blend(m_from, target, progress.toReal()));
    });
}

void AppTheme::setDarkMode(bool dark)
{
    if (dark == m_darkMode)
        return;
    // Set before the blend and the animation below, which both choose their target by it.
    m_darkMode = dark;
    // A change in the middle of a transition starts from the colours on screen.
    m_from = m_current->values();
    // At progress 0 the colours stay those of m_from, but radii, border widths and the dark flag
    // already take the target's values. The animation then has only colours left to move.
    m_current->setValues(blend(m_from, m_darkMode ? m_dark->values() : m_light->values(), 0.0));
    // start() does nothing on a running animation, so a change in mid-transition has to stop it
    // first to begin again from 0.
    m_transition->stop();
    m_transition->start();
    emit darkModeChanged();
}

QColor AppTheme::readableTint(const QColor &tint, bool dark) const
{
    if (!dark)
        return tint;
    // Only the lightness is raised, to at least 0.72, so the tint keeps its hue and saturation.
    // 0xFF087CC1 has a lightness of about 0.39 and goes up to 0.72; a tint at 0.85 stays there.
    const QColor hsl = tint.toHsl();
    return QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), std::max<float>(hsl.lightnessF(), 0.72f));
}

ThemeValues AppTheme::blend(const ThemeValues &from, const ThemeValues &to, qreal progress)
{
    // Starting from the target gives every field that is not in kColours its final value at once.
    // A colour added to ThemeValues has to be listed there too, or it jumps instead of fading.
    ThemeValues out = to;
    // The end returns the target itself, free of rounding from the mix.
    if (progress >= 1.0)
        return out;
    for (QColor ThemeValues::*colour : kColours)
        out.*colour = _mix(from.*colour, to.*colour, std::clamp(progress, 0.0, 1.0));
    return out;
}

ThemeValues AppTheme::lightValues()
{
    ThemeValues v;
    v.dark = false;
// Expands to one assignment per role, such as v.primary = _rgb(MaterialScheme::Light::primary).
#define X(role) v.role = _rgb(MaterialScheme::Light::role);
    VELMORA_SCHEME_ROLES(X)
#undef X
    _applyCommonShapes(v);

    // These replace roles just copied from the scheme, so they have to come after it. Roles not
    // named here, such as background, keep the generated colour.
    v.secondary = _rgb(0xFF087CC1);
    // Set before cardColor and dialogBackground, which copy it below and so follow any change made
    // here.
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
    // Unlike in the light theme, the card, input and dialog colours below repeat this value
    // instead of copying it, so changing it here leaves them as they are.
    v.surface = _rgb(0xFF172033);
    v.windowBackground = _rgb(0xFF0B1220);
    v.topBarBackground = _rgb(0xFF0B1220);

    v.cardColor = _rgb(0xFF172033);
    // Cards have the same fill as the inputs and dialogs, and this border, shared with the inputs,
    // outlines them against the darker window.
    v.cardBorderColor = _rgb(0xFF2A3850);
    // The light theme has width 0 and radius 12. On a switch both numbers change at once, while
    // the border's colour fades in from transparent.
    v.cardBorderWidth = 1;
    v.cardRadius = 18;

    v.inputFill = _rgb(0xFF172033);
    v.inputBorderColor = _rgb(0xFF2A3850);
    v.inputFocusedBorderColor = _rgb(0xFF69A5FF);

    v.dialogBackground = _rgb(0xFF172033);
    return v;
}
