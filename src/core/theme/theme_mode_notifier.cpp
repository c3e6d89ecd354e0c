#include "core/theme/theme_mode_notifier.h"

#include <QFile>
#include <QPointer>
#include <QSaveFile>
#include <QtConcurrent>

ThemeModeNotifier::ThemeModeNotifier(const QString &themeFile, QObject *parent)
    : QObject(parent), m_themeFile(themeFile)
{
    m_files.setMaxThreadCount(1);
    QFuture<bool> reading = QtConcurrent::run(&m_files, [file = m_themeFile] {
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly))
            return false; // missing or unreadable: light
        return parse(in.readAll());
    });
    m_loaded = reading.then(this, [this](bool dark) {
        if (!m_chosen)
            _apply(dark);
    });
}

ThemeModeNotifier::~ThemeModeNotifier()
{
    m_files.waitForDone();
}

bool ThemeModeNotifier::parse(const QByteArray &content)
{
    return content.trimmed() == "dark";
}

void ThemeModeNotifier::_apply(bool dark)
{
    if (m_dark == dark)
        return;
    m_dark = dark;
    emit darkChanged();
}

QFuture<void> ThemeModeNotifier::setDark(bool dark)
{
    m_chosen = true;
    _apply(dark);
    return QtConcurrent::run(&m_files, [file = m_themeFile, dark] {
        QSaveFile out(file);
        if (!out.open(QIODevice::WriteOnly))
            return;
        out.write(dark ? "dark" : "light");
        out.commit(); // flushed and swapped in whole, or the old file stays
    });
}

void ThemeModeNotifier::toggle()
{
    setDark(!m_dark);
}
