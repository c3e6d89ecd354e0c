#pragma once

#include <QUrl>

class QGuiApplication;
class QQmlEngine;

// The parts of start-up shared by the application and its smoke tests.
namespace VelmoraApplication {

// Material style, pt_BR locale with Qt's own Portuguese texts, the bundled fonts.
void configure(QGuiApplication &app);

// Registers every screen with the page registry; part of configure().
void registerPages();

// Lets the engine find the application's QML modules in the resources (qrc:/qt/qml/Velmora/...).
void prepareEngine(QQmlEngine &engine);

// The root QML of the application window.
QUrl rootUrl();

} // namespace VelmoraApplication
