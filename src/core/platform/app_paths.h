#pragma once

#include <QString>

// Where the application keeps its files.
class AppPaths
{
public:
    // The user's documents directory; VELMORA_DOCUMENTS_DIR overrides it (tests, portable installs).
    static QString documentsDir();
    static QString databaseFile(); // documents/velmora.sqlite
    static QString themeFile(); // documents/tema.txt
    static QString logsDir(); // documents/logs
};
