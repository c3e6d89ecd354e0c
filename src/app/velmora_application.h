#pragma once

#include <QString>
#include <QUrl>

class QGuiApplication;
class QQmlEngine;

// The parts of start-up shared by the application and its smoke tests.
namespace VelmoraApplication {

// The version shown by `velmora --version` and in the About dialog: the project's version, then
// "+" and the build number when there is one ("1.0.0+1").
QString version();

// The application's name and desktop entry id (which the window system matches with the menu
// entry), Material style, pt_BR locale with Qt's own Portuguese texts, the screens (all of
// configureForSplash), then the window icon and the bundled fonts (configureForScreens).
void configure(QGuiApplication &app);
// What the splash needs: everything but the window icon and the fonts. Start-up runs
// configureForScreens once the splash is on screen, before the first screen is built.
void configureForSplash(QGuiApplication &app);
void configureForScreens();

// Registers every screen with the page registry; part of configure().
void registerPages();

// Lets the engine find the application's QML modules in the resources (qrc:/qt/qml/Velmora/...).
void prepareEngine(QQmlEngine &engine);

// The root QML of the application window.
QUrl rootUrl();

} // namespace VelmoraApplication
