/*
 * Callers of settings() share one future, even a failed one, so invalidate() must come before a
 * call that should read anew.
 */
#include "features/company/presentation/company_settings_state.h"

#include "core/errors.h"
#include "features/company/data/company_settings_repository.h"

CompanySettingsState::CompanySettingsState(CompanySettingsRepository *repository, QObject *parent)
    : QObject(parent)
    , m_repository(repository)
{ }

CompanySettingsRepository &CompanySettingsState::repository() const
{
    if (!m_repository)
        throw NoDatabaseException();
    return *m_repository;
}

QFuture<CompanySettings> CompanySettingsState::settings()
{
    // If repository() throws, nothing is kept and the next call tries again.
    if (!m_settings)
        m_settings = repository().load();
    return *m_settings;
}

void CompanySettingsState::invalidate()
{
    m_settings.reset();
}
