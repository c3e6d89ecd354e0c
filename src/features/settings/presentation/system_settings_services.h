#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class SystemSettingsRepository;
class ThermalPrinterChannel;

// What the system settings screen works with, handed over by the service registry: the settings
// repository and the thermal printer channel (for the test printout).
class SystemSettingsServices : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by the service registry")

public:
    // Null members: every use fails with "O banco ainda não foi inicializado.".
    SystemSettingsServices(
        SystemSettingsRepository *repository, ThermalPrinterChannel *channel, QObject *parent = nullptr);

    SystemSettingsRepository &repository() const;
    ThermalPrinterChannel &channel() const;

private:
    SystemSettingsRepository *m_repository;
    ThermalPrinterChannel *m_channel;
};
