/*
 * Feeds theme colours and sizes to QML bindings in three layers. ThemeValues is a plain set of
 * values, ThemePalette wraps a copy of one set in read-only notifying properties, and AppTheme
 * holds two fixed palettes plus the animated one that screens bind to. The pointer behind
 * `current` is constant, so a theme change shows through new values inside that palette and its
 * changed signal, not through a new object. A new theme value needs a field in the struct, then a
 * getter and a property in the palette before QML can read it.
 */
#pragma once

#include <QColor>
#include <QObject>
#include <QVariantAnimation>
#include <QtQml/qqmlregistration.h>

// Every value a theme carries: the Material 3 colour roles plus the application's own elements
// (window, top bar, cards, input fields, dialogs). Sizes are in device-independent pixels.
struct ThemeValues
{
    // The flag does not blend, so on a change from light to dark it is already true while the
    // colours are still on their way.
    bool dark = false;
    // In the Material roles, an "on" colour is for text and icons drawn over the colour it is
    // named after, so change the two together to keep the contrast. A colour left unset is an
    // invalid QColor, which reads as opaque black rather than transparent, so a set must fill in
    // its colours.
    QColor primary;
    QColor onPrimary;
    QColor primaryContainer;
    QColor onPrimaryContainer;
    QColor secondary;
    QColor onSecondary;
    QColor secondaryContainer;
    QColor onSecondaryContainer;
    QColor tertiary;
    QColor onTertiary;
    QColor tertiaryContainer;
    QColor onTertiaryContainer;
    QColor error;
    QColor onError;
    QColor errorContainer;
    QColor onErrorContainer;
    QColor background;
    QColor onBackground;
    QColor surface;
    QColor onSurface;
    QColor surfaceVariant;
    QColor onSurfaceVariant;
    QColor outline;
    QColor outlineVariant;
    QColor shadow;
    QColor scrim;
    // The inverse roles serve elements that stand out against the surface around them, such as a
    // snackbar: inversePrimary is the accent to use on inverseSurface.
    QColor inverseSurface;
    QColor inverseOnSurface;
    QColor inversePrimary;
    QColor windowBackground;
    QColor topBarBackground;
    QColor topBarForeground;
    bool topBarTitleCentered{};
    QColor cardColor;
    QColor cardBorderColor;
    // Sizes start at zero and do not blend: a width going from 0 to 2 is 2 from the first blended
    // step, so layouts move once per theme change and not on each frame.
    int cardBorderWidth{};
    int cardRadius{};
    int cardElevation{};
    int cardMargin{};
    QColor inputFill;
    QColor inputBorderColor;
    int inputBorderWidth{};
    QColor inputFocusedBorderColor;
    int inputFocusedBorderWidth{};
    int inputRadius{};
    int inputPadding{};
    QColor dialogBackground;
    // The veil behind a modal dialog or menu: it dims the screen in both themes.
    QColor modalOverlay;
};

// One visual theme, read by QML through AppTheme.current (or the fixed AppTheme.light and
// AppTheme.dark).
class ThemePalette : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("ThemePalette is provided by AppTheme.light and AppTheme.dark")
    Q_PROPERTY(bool isDark READ isDark NOTIFY changed)
    // Material 3 colour roles.
    Q_PROPERTY(QColor primary READ primary NOTIFY changed)
    Q_PROPERTY(QColor onPrimary READ onPrimary NOTIFY changed)
    Q_PROPERTY(QColor primaryContainer READ primaryContainer NOTIFY changed)
    Q_PROPERTY(QColor onPrimaryContainer READ onPrimaryContainer NOTIFY changed)
    Q_PROPERTY(QColor secondary READ secondary NOTIFY changed)
    Q_PROPERTY(QColor onSecondary READ onSecondary NOTIFY changed)
    Q_PROPERTY(QColor secondaryContainer READ secondaryContainer NOTIFY changed)
    Q_PROPERTY(QColor onSecondaryContainer READ onSecondaryContainer NOTIFY changed)
    Q_PROPERTY(QColor tertiary READ tertiary NOTIFY changed)
    Q_PROPERTY(QColor onTertiary READ onTertiary NOTIFY changed)
    Q_PROPERTY(QColor tertiaryContainer READ tertiaryContainer NOTIFY changed)
    Q_PROPERTY(QColor onTertiaryContainer READ onTertiaryContainer NOTIFY changed)
    Q_PROPERTY(QColor error READ error NOTIFY changed)
    Q_PROPERTY(QColor onError READ onError NOTIFY changed)
    Q_PROPERTY(QColor errorContainer READ errorContainer NOTIFY changed)
    Q_PROPERTY(QColor onErrorContainer READ onErrorContainer NOTIFY changed)
    Q_PROPERTY(QColor background READ background NOTIFY changed)
    Q_PROPERTY(QColor onBackground READ onBackground NOTIFY changed)
    Q_PROPERTY(QColor surface READ surface NOTIFY changed)
    Q_PROPERTY(QColor onSurface READ onSurface NOTIFY changed)
    Q_PROPERTY(QColor surfaceVariant READ surfaceVariant NOTIFY changed)
    Q_PROPERTY(QColor onSurfaceVariant READ onSurfaceVariant NOTIFY changed)
    Q_PROPERTY(QColor outline READ outline NOTIFY changed)
    Q_PROPERTY(QColor outlineVariant READ outlineVariant NOTIFY changed)
    Q_PROPERTY(QColor shadow READ shadow NOTIFY changed)
    Q_PROPERTY(QColor scrim READ scrim NOTIFY changed)
    Q_PROPERTY(QColor inverseSurface READ inverseSurface NOTIFY changed)
    Q_PROPERTY(QColor inverseOnSurface READ inverseOnSurface NOTIFY changed)
    Q_PROPERTY(QColor inversePrimary READ inversePrimary NOTIFY changed)
    // Application-specific elements.
    Q_PROPERTY(QColor windowBackground READ windowBackground NOTIFY changed)
    Q_PROPERTY(QColor topBarBackground READ topBarBackground NOTIFY changed)
    Q_PROPERTY(QColor topBarForeground READ topBarForeground NOTIFY changed)
    Q_PROPERTY(bool topBarTitleCentered READ topBarTitleCentered NOTIFY changed)
    Q_PROPERTY(QColor cardColor READ cardColor NOTIFY changed)
    Q_PROPERTY(QColor cardBorderColor READ cardBorderColor NOTIFY changed)
    Q_PROPERTY(int cardBorderWidth READ cardBorderWidth NOTIFY changed)
    Q_PROPERTY(int cardRadius READ cardRadius NOTIFY changed)
    Q_PROPERTY(int cardElevation READ cardElevation NOTIFY changed)
    Q_PROPERTY(int cardMargin READ cardMargin NOTIFY changed)
    Q_PROPERTY(QColor inputFill READ inputFill NOTIFY changed)
    Q_PROPERTY(QColor inputBorderColor READ inputBorderColor NOTIFY changed)
    Q_PROPERTY(int inputBorderWidth READ inputBorderWidth NOTIFY changed)
    Q_PROPERTY(QColor inputFocusedBorderColor READ inputFocusedBorderColor NOTIFY changed)
    Q_PROPERTY(int inputFocusedBorderWidth READ inputFocusedBorderWidth NOTIFY changed)
    Q_PROPERTY(int inputRadius READ inputRadius NOTIFY changed)
    Q_PROPERTY(int inputPadding READ inputPadding NOTIFY changed)
    Q_PROPERTY(QColor dialogBackground READ dialogBackground NOTIFY changed)
    Q_PROPERTY(QColor modalOverlay READ modalOverlay NOTIFY changed)

public:
    // Copies the values, so later changes to the caller's struct do not reach the palette. With no
    // default for `values`, a palette cannot be made without a theme.
    explicit ThemePalette(const ThemeValues &values, QObject *parent = nullptr);

    bool isDark() const { return m_values.dark; }
    // Gives a reference to the live member, not a snapshot. Copy it when the values must outlast
    // the palette or stay fixed across a later setValues.
    const ThemeValues &values() const { return m_values; }

    // The getters from here on read straight from m_values and return copies. They hold no state
    // of their own, so replacing the struct changes what all of them give at once.
    QColor primary() const { return m_values.primary; }
    QColor onPrimary() const { return m_values.onPrimary; }
    QColor primaryContainer() const { return m_values.primaryContainer; }
    QColor onPrimaryContainer() const { return m_values.onPrimaryContainer; }
    QColor secondary() const { return m_values.secondary; }
    QColor onSecondary() const { return m_values.onSecondary; }
    QColor secondaryContainer() const { return m_values.secondaryContainer; }
    QColor onSecondaryContainer() const { return m_values.onSecondaryContainer; }
    QColor tertiary() const { return m_values.tertiary; }
    QColor onTertiary() const { return m_values.onTertiary; }
    QColor tertiaryContainer() const { return m_values.tertiaryContainer; }
    QColor onTertiaryContainer() const { return m_values.onTertiaryContainer; }
    QColor error() const { return m_values.error; }
    QColor onError() const { return m_values.onError; }
    QColor errorContainer() const { return m_values.errorContainer; }
    QColor onErrorContainer() const { return m_values.onErrorContainer; }
    QColor background() const { return m_values.background; }
    QColor onBackground() const { return m_values.onBackground; }
    QColor surface() const { return m_values.surface; }
    QColor onSurface() const { return m_values.onSurface; }
    QColor surfaceVariant() const { return m_values.surfaceVariant; }
    QColor onSurfaceVariant() const { return m_values.onSurfaceVariant; }
    QColor outline() const { return m_values.outline; }
    QColor outlineVariant() const { return m_values.outlineVariant; }
    QColor shadow() const { return m_values.shadow; }
    QColor scrim() const { return m_values.scrim; }
    QColor inverseSurface() const { return m_values.inverseSurface; }
    QColor inverseOnSurface() const { return m_values.inverseOnSurface; }
    QColor inversePrimary() const { return m_values.inversePrimary; }
    QColor windowBackground() const { return m_values.windowBackground; }
    QColor topBarBackground() const { return m_values.topBarBackground; }
    QColor topBarForeground() const { return m_values.topBarForeground; }
    bool topBarTitleCentered() const { return m_values.topBarTitleCentered; }
    QColor cardColor() const { return m_values.cardColor; }
    QColor cardBorderColor() const { return m_values.cardBorderColor; }
    int cardBorderWidth() const { return m_values.cardBorderWidth; }
    int cardRadius() const { return m_values.cardRadius; }
    int cardElevation() const { return m_values.cardElevation; }
    int cardMargin() const { return m_values.cardMargin; }
    QColor inputFill() const { return m_values.inputFill; }
    QColor inputBorderColor() const { return m_values.inputBorderColor; }
    int inputBorderWidth() const { return m_values.inputBorderWidth; }
    QColor inputFocusedBorderColor() const { return m_values.inputFocusedBorderColor; }
    int inputFocusedBorderWidth() const { return m_values.inputFocusedBorderWidth; }
    int inputRadius() const { return m_values.inputRadius; }
    int inputPadding() const { return m_values.inputPadding; }
    QColor dialogBackground() const { return m_values.dialogBackground; }
    QColor modalOverlay() const { return m_values.modalOverlay; }

    // Only the animated current palette changes; AppTheme.light and AppTheme.dark never do.
    void setValues(const ThemeValues &values);

signals:
    // The one notify signal of all the properties above: a single emission makes QML re-evaluate
    // every binding on this palette, whichever value changed. On the animated palette that cost
    // comes with each step of the transition.
    void changed();

private:
    ThemeValues m_values;
};

// The application's two themes: the tonal scheme of the brand seed colour with the brand's own
// overrides on top. Screens read the theme in effect through `current`, whose colours move from
// one theme to the other over 200 ms when `darkMode` changes, so everything bound to them (window,
// page backgrounds, cards, text) animates together.
class AppTheme : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(ThemePalette *light READ light CONSTANT)
    Q_PROPERTY(ThemePalette *dark READ dark CONSTANT)
    Q_PROPERTY(bool darkMode READ darkMode WRITE setDarkMode NOTIFY darkModeChanged)
    Q_PROPERTY(ThemePalette *current READ current CONSTANT)

public:
    // In milliseconds. At Qt's usual animation tick of about 16 ms this makes roughly 12 steps,
    // each one a pass over the bound colours.
    static constexpr int transitionMs = 200;

    // The default argument matters: the QML engine creates the singleton itself and needs a
    // constructor it can call without arguments.
    explicit AppTheme(QObject *parent = nullptr);

    // The property is CONSTANT, so QML may read this pointer once and keep it. The palette must
    // therefore live as long as the AppTheme and never be swapped for another object.
    ThemePalette *light() const { return m_light; }
    ThemePalette *dark() const { return m_dark; }
    // Also constant, although its colours move: a binding such as AppTheme.current.surface is
    // refreshed by the palette's changed signal, not by a signal of AppTheme.
    ThemePalette *current() const { return m_current; }
    // Tells the chosen mode, not the progress of the animation. Code that needs the colours on
    // screen at this moment reads them from `current`.
    bool darkMode() const { return m_darkMode; }
    // Runs whenever QML assigns darkMode, as the property's WRITE function.
    void setDarkMode(bool dark);

    // A tint readable on the theme's background: on dark, very dark tints are lifted.
    Q_INVOKABLE QColor readableTint(const QColor &tint, bool dark) const;

    // Static and returned by value: the set can be had without an AppTheme or a QML engine, and a
    // caller may alter its copy without touching the palettes.
    static ThemeValues lightValues();
    static ThemeValues darkValues();
    // The values `progress` (0 to 1) of the way from `from` to `to`: colours blend, the rest
    // (sizes, the dark flag) take the target's value at once.
    static ThemeValues blend(const ThemeValues &from, const ThemeValues &to, qreal progress);

signals:
    // Reports the mode only. Colours in between are announced by the current palette's own changed
    // signal.
    void darkModeChanged();

private:
    // The four pointers have no initialiser, so the constructor must set them before any getter
    // runs; until then they hold indeterminate values.
    ThemePalette *m_light;
    ThemePalette *m_dark;
    // Has to be an object apart from m_light and m_dark: if it pointed at one of them, animating
    // it would overwrite a palette that is meant to stay fixed.
    ThemePalette *m_current;
    QVariantAnimation *m_transition;
    // A blend needs a start that stays put. With a fixed start, a channel going from 100 to 200 is
    // at 150 at progress 0.5 and at 175 at 0.75; starting again from the moving palette would give
    // about 188 at the second step. Being a copy, this does not follow changes made to any
    // palette.
    ThemeValues m_from;
    // The initial mode is light, so the current palette has to start with the light values to
    // agree with it.
    bool m_darkMode = false;
};
