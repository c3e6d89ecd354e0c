#pragma once

#include "features/company/domain/company_settings.h"

#include <QFuture>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <optional>

class CompanySettingsRepository;

// The company settings as the screens share them: the repository, and one load of the settings kept
// until it is discarded (the company screen's save and its "Tentar novamente" discard it). Not a
// live query: only those two refresh it.
class CompanySettingsState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by the service registry")

public:
    // `repository` null: every use fails with "O banco ainda não foi inicializado.".
    explicit CompanySettingsState(CompanySettingsRepository *repository, QObject *parent = nullptr);

    CompanySettingsRepository &repository() const;
    // The kept load, started on first use.
    QFuture<CompanySettings> settings();
    void invalidate();

private:
    CompanySettingsRepository *m_repository;
    std::optional<QFuture<CompanySettings>> m_settings;
};
