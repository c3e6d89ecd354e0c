#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// Every value a theme carries: the Material 3 colour roles plus the application's own elements
// (window, top bar, cards, input fields, dialogs). Sizes are in device-independent pixels.
struct ThemeValues
{
    bool dark = false;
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
    QColor inverseSurface;
    QColor inverseOnSurface;
    QColor inversePrimary;
    QColor windowBackground;
    QColor topBarBackground;
    QColor topBarForeground;
    bool topBarTitleCentered{};
    QColor cardColor;
    QColor cardBorderColor;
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
};

// One visual theme, read by QML through AppTheme.light or AppTheme.dark. Immutable.
class ThemePalette : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("ThemePalette is provided by AppTheme.light and AppTheme.dark")
    Q_PROPERTY(bool isDark READ isDark CONSTANT)
    // Material 3 colour roles.
    Q_PROPERTY(QColor primary READ primary CONSTANT)
    Q_PROPERTY(QColor onPrimary READ onPrimary CONSTANT)
    Q_PROPERTY(QColor primaryContainer READ primaryContainer CONSTANT)
    Q_PROPERTY(QColor onPrimaryContainer READ onPrimaryContainer CONSTANT)
    Q_PROPERTY(QColor secondary READ secondary CONSTANT)
    Q_PROPERTY(QColor onSecondary READ onSecondary CONSTANT)
    Q_PROPERTY(QColor secondaryContainer READ secondaryContainer CONSTANT)
    Q_PROPERTY(QColor onSecondaryContainer READ onSecondaryContainer CONSTANT)
    Q_PROPERTY(QColor tertiary READ tertiary CONSTANT)
    Q_PROPERTY(QColor onTertiary READ onTertiary CONSTANT)
    Q_PROPERTY(QColor tertiaryContainer READ tertiaryContainer CONSTANT)
    Q_PROPERTY(QColor onTertiaryContainer READ onTertiaryContainer CONSTANT)
    Q_PROPERTY(QColor error READ error CONSTANT)
    Q_PROPERTY(QColor onError READ onError CONSTANT)
    Q_PROPERTY(QColor errorContainer READ errorContainer CONSTANT)
    Q_PROPERTY(QColor onErrorContainer READ onErrorContainer CONSTANT)
    Q_PROPERTY(QColor background READ background CONSTANT)
    Q_PROPERTY(QColor onBackground READ onBackground CONSTANT)
    Q_PROPERTY(QColor surface READ surface CONSTANT)
    Q_PROPERTY(QColor onSurface READ onSurface CONSTANT)
    Q_PROPERTY(QColor surfaceVariant READ surfaceVariant CONSTANT)
    Q_PROPERTY(QColor onSurfaceVariant READ onSurfaceVariant CONSTANT)
    Q_PROPERTY(QColor outline READ outline CONSTANT)
    Q_PROPERTY(QColor outlineVariant READ outlineVariant CONSTANT)
    Q_PROPERTY(QColor shadow READ shadow CONSTANT)
    Q_PROPERTY(QColor scrim READ scrim CONSTANT)
    Q_PROPERTY(QColor inverseSurface READ inverseSurface CONSTANT)
    Q_PROPERTY(QColor inverseOnSurface READ inverseOnSurface CONSTANT)
    Q_PROPERTY(QColor inversePrimary READ inversePrimary CONSTANT)
    // Application-specific elements.
    Q_PROPERTY(QColor windowBackground READ windowBackground CONSTANT)
    Q_PROPERTY(QColor topBarBackground READ topBarBackground CONSTANT)
    Q_PROPERTY(QColor topBarForeground READ topBarForeground CONSTANT)
    Q_PROPERTY(bool topBarTitleCentered READ topBarTitleCentered CONSTANT)
    Q_PROPERTY(QColor cardColor READ cardColor CONSTANT)
    Q_PROPERTY(QColor cardBorderColor READ cardBorderColor CONSTANT)
    Q_PROPERTY(int cardBorderWidth READ cardBorderWidth CONSTANT)
    Q_PROPERTY(int cardRadius READ cardRadius CONSTANT)
    Q_PROPERTY(int cardElevation READ cardElevation CONSTANT)
    Q_PROPERTY(int cardMargin READ cardMargin CONSTANT)
    Q_PROPERTY(QColor inputFill READ inputFill CONSTANT)
    Q_PROPERTY(QColor inputBorderColor READ inputBorderColor CONSTANT)
    Q_PROPERTY(int inputBorderWidth READ inputBorderWidth CONSTANT)
    Q_PROPERTY(QColor inputFocusedBorderColor READ inputFocusedBorderColor CONSTANT)
    Q_PROPERTY(int inputFocusedBorderWidth READ inputFocusedBorderWidth CONSTANT)
    Q_PROPERTY(int inputRadius READ inputRadius CONSTANT)
    Q_PROPERTY(int inputPadding READ inputPadding CONSTANT)
    Q_PROPERTY(QColor dialogBackground READ dialogBackground CONSTANT)

public:
    explicit ThemePalette(const ThemeValues &values, QObject *parent = nullptr);

    bool isDark() const { return m_values.dark; }
    const ThemeValues &values() const { return m_values; }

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

private:
    ThemeValues m_values;
};

// The application's two themes: the tonal scheme of the brand seed colour with the brand's own
// overrides on top.
class AppTheme : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(ThemePalette *light READ light CONSTANT)
    Q_PROPERTY(ThemePalette *dark READ dark CONSTANT)

public:
    explicit AppTheme(QObject *parent = nullptr);

    ThemePalette *light() const { return m_light; }
    ThemePalette *dark() const { return m_dark; }

    static ThemeValues lightValues();
    static ThemeValues darkValues();

private:
    ThemePalette *m_light;
    ThemePalette *m_dark;
};
