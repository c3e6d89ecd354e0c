#include "app/velmora_application.h"

#include <QDebug>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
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

void configure(QGuiApplication &app)
{
    QGuiApplication::setApplicationName(QStringLiteral("Velmora"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Velmora"));
    QGuiApplication::setOrganizationName(QStringLiteral("Velmora"));
    QGuiApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
    QQuickStyle::setStyle(QStringLiteral("Material"));

    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    app.installTranslator(new DialogTexts(&app));
    loadTranslation(app, QStringLiteral("qtbase"));
    loadTranslation(app, QStringLiteral("qtdeclarative"));

    for (const char *font : {":/assets/fonts/Roboto-Regular.ttf", ":/assets/fonts/Roboto-Bold.ttf",
             ":/assets/fonts/MaterialIcons-Regular.ttf"}) {
        if (QFontDatabase::addApplicationFont(QString::fromLatin1(font)) < 0)
            qWarning().noquote() << "Fonte não carregada:" << font;
    }
    QFont base(QStringLiteral("Roboto"));
    base.setPointSize(10);
    QGuiApplication::setFont(base);
    registerPages();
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
