#include "core/platform/process_setup.h"

#include <QLocale>
#include <gtest/gtest.h>

// The application object the program itself makes. Qt Test's key and mouse helpers take qApp as
// a QApplication wherever Qt Widgets is linked (it is: the program's message boxes), so a
// QGuiApplication there would be cast to what it is not.
#ifdef QT_WIDGETS_LIB
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

int main(int argc, char **argv)
{
    // Without a display the tests still run, on the offscreen platform.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ProcessSetup::initialise();
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
