#include "core/theme/theme_mode_notifier.h"

#include <QFile>
#include <QFutureWatcher>
#include <QPointer>
#include <QPromise>
#include <QSaveFile>
#include <QStringDecoder>
#include <QtConcurrent>

ThemeModeNotifier::ThemeModeNotifier(const QString &themeFile, QObject *parent)
    : QObject(parent)
    , m_themeFile(themeFile)
{
    m_files.setMaxThreadCount(1);
    QFuture<bool> reading = QtConcurrent::run(&m_files, [file = m_themeFile] {
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly))
            return false; // missing or unreadable: light
        return parse(in.readAll());
    });
    // The result is applied on a later turn of the event loop, never inside this constructor (the
    // state is light until the file has been read): a watcher reports even a future that has
    // already finished through the event loop. A continuation with a context object
    // (QFuture::then(this, ...)) crashed now and then in Qt 6.4 as it started (in
    // QFutureInterfaceBase::reportStarted, under a loaded test run).
    auto applied = std::make_shared<QPromise<void>>();
    applied->start();
    m_loaded = applied->future();
    auto *watcher = new QFutureWatcher<bool>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, applied] {
        if (!m_chosen)
            _apply(watcher->result());
        applied->finish();
        watcher->deleteLater();
    });
    watcher->setFuture(reading);
}

ThemeModeNotifier::~ThemeModeNotifier()
{
    m_files.waitForDone();
}

bool ThemeModeNotifier::parse(const QByteArray &content)
{
    // Editors such as Notepad add a byte-order mark (UTF-8, or UTF-16 when saved as "Unicode")
    // and may leave no-break spaces; the decoder drops the mark and trimmed() removes every
    // Unicode white space. Bytes that are not UTF-8 are read as Latin-1 (0xA0 is a no-break space).
    const auto encoding = QStringConverter::encodingForData(content);
    QStringDecoder decoder(encoding.value_or(QStringConverter::Utf8));
    QString text = decoder.decode(content);
    if (decoder.hasError() && !encoding)
        text = QString::fromLatin1(content);
    while (text.startsWith(QChar::ByteOrderMark))
        text.remove(0, 1);
    return text.trimmed() == QLatin1String("dark");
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
