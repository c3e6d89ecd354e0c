/*
 * Holds two borrowed pointers and hands them out as references, throwing NoDatabaseException for a
 * null one, so callers need no null check but must be ready for the exception.
 */
#include "features/settings/presentation/system_settings_services.h"

#include "core/errors.h"

SystemSettingsServices::SystemSettingsServices(
    SystemSettingsRepository *repository, ThermalPrinterChannel *channel, QObject *parent)
    : QObject(parent)
    , m_repository(repository)
    , m_channel(channel)
{ }

SystemSettingsRepository &SystemSettingsServices::repository() const
{
    if (!m_repository)
        throw NoDatabaseException();
    return *m_repository;
}

ThermalPrinterChannel &SystemSettingsServices::channel() const
{
    if (!m_channel)
        throw NoDatabaseException();
    return *m_channel;
}
