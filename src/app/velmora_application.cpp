#include "app/velmora_application.h"

#include "core/pdf/pdf_fonts.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QTranslator>

namespace VelmoraApplication {

namespace {

// Texts of Qt's own file dialog (drawn by Qt Quick where the desktop offers no native one) that
// Qt's Brazilian Portuguese catalogue lacks. Installed before Qt's catalogues, it is asked last:
// only what they leave untranslated comes from here.
class DialogTexts : public QTranslator
{
public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }

    QString translate(const char *context, const char *source, const char *, int) const override
    {
        if (qstrcmp(context, "FileDialog") != 0 && qstrcmp(context, "FolderDialog") != 0)
            return {};
        static const QHash<QByteArray, QString> texts{
            {"File name", QStringLiteral("Nome do arquivo")},
            {"Filter", QStringLiteral("Filtro")},
        };
        return texts.value(QByteArray(source));
    }
};

void loadTranslation(QGuiApplication &app, const QString &name)
{
    auto *translator = new QTranslator(&app);
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    if (translator->load(
            brazil, name, QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(translator);
    else
        qWarning().noquote() << "Traduções do Qt não encontradas:" << name;
}

} // namespace

QString version()
{
    const QString build = QStringLiteral(VELMORA_BUILD_NUMBER).trimmed();
    return build.isEmpty() ? QStringLiteral(VELMORA_VERSION) : QStringLiteral(VELMORA_VERSION "+") + build;
}

void configure(QGuiApplication &app)
{
    configureForSplash(app);
    configureForScreens();
}

void configureForSplash(QGuiApplication &app)
{
    // On X11 the window's class is the application name ("Velmora", the desktop entry's
    // StartupWMClass); on Wayland the window names the desktop entry itself.
    QGuiApplication::setApplicationName(QStringLiteral("Velmora"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Velmora"));
    QGuiApplication::setOrganizationName(QStringLiteral("Velmora"));
    QGuiApplication::setDesktopFileName(QStringLiteral(VELMORA_APP_ID));
    QGuiApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
    QQuickStyle::setStyle(QStringLiteral("Material"));

    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    app.installTranslator(new DialogTexts(&app));
    loadTranslation(app, QStringLiteral("qtbase"));
    loadTranslation(app, QStringLiteral("qtdeclarative"));
    registerPages();
}

void configureForScreens()
{
    // The window's own icon, for window lists that do not look the desktop entry up (and Windows).
    // Reading the first picture of an icon loads every image plugin, which the splash does not need.
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/assets/icons/velmora_%1.png").arg(size), QSize(size, size));
    QGuiApplication::setWindowIcon(icon);

    // Registered from the files beside the program (the faces the documents are set in too):
    // FreeType maps a file and reads the parts it needs, where a face from the resources is held
    // whole in memory, twice. The resources' copies stand in for a missing file.
    const QDir fonts(PdfFonts::fontsDirectory());
    for (const char *name : {"Roboto-Regular.ttf", "Roboto-Bold.ttf", "MaterialIcons-Regular.ttf"}) {
        const QString file = fonts.filePath(QString::fromLatin1(name));
        if (QFileInfo::exists(file) && QFontDatabase::addApplicationFont(file) >= 0)
            continue;
        const QString resource = QStringLiteral(":/assets/fonts/") + QString::fromLatin1(name);
        if (QFontDatabase::addApplicationFont(resource) < 0)
            qWarning().noquote() << "Fonte não carregada:" << resource;
    }
    // What the bundled faces lack (an emoji in a client's name) is drawn from the system's colour
    // emoji font rather than as empty boxes (Debian's fonts-noto-color-emoji; Windows has its own).
    QFont::insertSubstitutions(
        QStringLiteral("Roboto"), {QStringLiteral("Noto Color Emoji"), QStringLiteral("Segoe UI Emoji")});
    QFont base(QStringLiteral("Roboto"));
    base.setPointSize(10);
    QGuiApplication::setFont(base);
}

void prepareEngine(QQmlEngine &engine)
{
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
}

QUrl rootUrl()
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Velmora/VelmoraApp.qml"));
}

} // namespace VelmoraApplication
