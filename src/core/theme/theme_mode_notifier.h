#pragma once

#include <QFuture>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QtQml/qqmlregistration.h>

// The theme mode, light or dark, kept in "tema.txt" beside the database. Starts light and turns
// dark as soon as the file has been read, if it says exactly "dark".
class ThemeModeNotifier : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by the service registry")
    Q_PROPERTY(bool dark READ isDark NOTIFY darkChanged)

public:
    // Starts loading `themeFile` at once (not awaited).
    explicit ThemeModeNotifier(const QString &themeFile, QObject *parent = nullptr);
    ~ThemeModeNotifier() override;

    bool isDark() const { return m_dark; }

    // Sets the state first, then replaces the file's content with "dark" or "light" and flushes it.
    // A failure to write is ignored; the state keeps the new value.
    QFuture<void> setDark(bool dark);
    Q_INVOKABLE void toggle();

    // Completes when the initial read of the file has been applied.
    QFuture<void> loaded() const { return m_loaded; }

    // The rule of the file: a byte-order mark and surrounding Unicode white space removed, exactly
    // "dark" means dark.
    static bool parse(const QByteArray &content);

signals:
    void darkChanged();

private:
    void _apply(bool dark);

    QString m_themeFile;
    bool m_dark = false;
    bool m_chosen = false; // the user chose before the file was read: the file does not override
    QThreadPool m_files; // one thread, so writes reach the file in the order they were asked
    QFuture<void> m_loaded;
};
