#include "core/theme/theme_mode_notifier.h"

#include <QFile>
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
    // The result is applied on a later turn of the event loop, never inside this constructor:
    // a continuation attached to a future that has already finished would run at once, and
    // the state must be light until the file has been read.
    auto applied = std::make_shared<QPromise<void>>();
    applied->start();
    m_loaded = applied->future();
    QMetaObject::invokeMethod(
        this,
        [this, reading, applied]() mutable {
            reading.then(this, [this, applied](bool dark) {
                if (!m_chosen)
                    _apply(dark);
                applied->finish();
            });
        },
        Qt::QueuedConnection);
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
