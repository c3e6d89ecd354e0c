#pragma once

#include "core/database/app_database.h"

#include <QCoroTask>
#include <memory>

// Finds, checks, copies (before an upgrade), opens and proves the application's database.
class DatabaseBootstrap
{
public:
    // Opens "velmora.sqlite" in `documentsDir` (the user's documents directory by default).
    static QCoro::Task<std::unique_ptr<AppDatabase>> open(QString documentsDir = {});
};
