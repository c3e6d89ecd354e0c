/*
 * Derives the paths of the database, the theme file and the log folder from one documents
 * directory, looked up again on each call; nothing here creates a folder or file.
 */
#include "core/platform/app_paths.h"

#include <QDir>
#include <QStandardPaths>

QString AppPaths::documentsDir()
{
    const QString overridden = qEnvironmentVariable("VELMORA_DOCUMENTS_DIR");
    // A variable set to an empty text counts as unset.
    if (!overridden.isEmpty())
        return QDir::cleanPath(overridden);
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString AppPaths::databaseFile()
{
    return QDir(documentsDir()).filePath(QStringLiteral("velmora.sqlite"));
}

QString AppPaths::themeFile()
{
    return QDir(documentsDir()).filePath(QStringLiteral("tema.txt"));
}

QString AppPaths::logsDir()
{
    return QDir(documentsDir()).filePath(QStringLiteral("logs"));
}
