#pragma once

#include "features/settings/data/system_settings_repository.h"
#include "features/settings/presentation/choice_list_model.h"
#include "features/settings/presentation/system_settings_services.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>
#include <optional>

// State and actions of the system settings screen: the document preferences, the two models, the
// default thermal printer (a serial port the computer lists, or a network printer added by its
// address) with its paper width, the test printout, and the save. Nothing is stored before save().
class SystemSettingsController : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(SystemSettingsServices *services READ services WRITE setServices NOTIFY servicesChanged)

    Q_PROPERTY(bool loading READ loading NOTIFY statusChanged)
    Q_PROPERTY(bool loadFailed READ loadFailed NOTIFY statusChanged)

    Q_PROPERTY(bool mostrarLogomarca MEMBER m_mostrarLogomarca NOTIFY valuesChanged)
    Q_PROPERTY(bool mostrarAssinatura MEMBER m_mostrarAssinatura NOTIFY valuesChanged)
    Q_PROPERTY(bool mostrarDocumento MEMBER m_mostrarDocumento NOTIFY valuesChanged)
    Q_PROPERTY(bool mostrarEndereco MEMBER m_mostrarEndereco NOTIFY valuesChanged)
    Q_PROPERTY(bool mostrarTelefone MEMBER m_mostrarTelefone NOTIFY valuesChanged)
    // A Pix QR code on quotes and notes, when the company has a key.
    Q_PROPERTY(bool mostrarPix MEMBER m_mostrarPix NOTIFY valuesChanged)
    Q_PROPERTY(QString modeloOrcamento READ modeloOrcamento WRITE setModeloOrcamento NOTIFY valuesChanged)
    Q_PROPERTY(QString modeloRecibo READ modeloRecibo WRITE setModeloRecibo NOTIFY valuesChanged)
    Q_PROPERTY(QString validade MEMBER m_validade NOTIFY valuesChanged)
    Q_PROPERTY(QString observacao MEMBER m_observacao NOTIFY valuesChanged)
    Q_PROPERTY(QString texto MEMBER m_texto NOTIFY valuesChanged)
    Q_PROPERTY(bool paper80mm MEMBER m_paper80mm NOTIFY valuesChanged)

    Q_PROPERTY(ChoiceListModel *quoteModels READ quoteModels CONSTANT)
    Q_PROPERTY(ChoiceListModel *receiptModels READ receiptModels CONSTANT)
    // "name — identifier" of each printer; the value is the identifier.
    Q_PROPERTY(ChoiceListModel *printers READ printers CONSTANT)
    // The row of the chosen printer in `printers`, -1 while none is chosen.
    Q_PROPERTY(int printerIndex READ printerIndex WRITE setPrinterIndex NOTIFY printerChanged)

    Q_PROPERTY(
        QString networkAddress READ networkAddress WRITE setNetworkAddress NOTIFY networkAddressChanged)
    Q_PROPERTY(QString networkAddressError READ networkAddressError NOTIFY networkAddressChanged)

    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(QString saveLabel READ saveLabel NOTIFY savingChanged)
    Q_PROPERTY(bool testing READ testing NOTIFY testingChanged)

public:
    explicit SystemSettingsController(QObject *parent = nullptr);
    explicit SystemSettingsController(SystemSettingsServices *services, QObject *parent = nullptr);

    static inline const QString noPrintersHint = QStringLiteral(
        "Nenhuma impressora encontrada. Conecte ou pareie a impressora térmica (Bluetooth ou USB) ou "
        "informe o endereço de uma impressora de rede.");
    static inline const QString networkPrinterName = QStringLiteral("Impressora de rede");

    SystemSettingsServices *services() const { return m_services; }
    void setServices(SystemSettingsServices *services);

    bool loading() const { return m_loading; }
    bool loadFailed() const { return m_loadFailed; }

    QString modeloOrcamento() const { return m_modeloOrcamento; }
    void setModeloOrcamento(const QString &value);
    QString modeloRecibo() const { return m_modeloRecibo; }
    void setModeloRecibo(const QString &value);

    ChoiceListModel *quoteModels() const { return m_quoteModels; }
    ChoiceListModel *receiptModels() const { return m_receiptModels; }
    ChoiceListModel *printers() const { return m_printerChoices; }
    int printerIndex() const;
    void setPrinterIndex(int row);
    // The printer save() makes the default, if any.
    std::optional<PairedPrinter> chosenPrinter() const { return m_chosen; }
    QList<PairedPrinter> printerList() const { return m_printers; }

    QString networkAddress() const { return m_networkAddress; }
    void setNetworkAddress(const QString &text);
    QString networkAddressError() const { return m_networkAddressError; }

    bool saving() const { return m_saving; }
    QString saveLabel() const;
    bool testing() const { return m_testing; }

    void classBegin() override { }
    void componentComplete() override { load(); }

    Q_INVOKABLE void load();
    // Adds the printer at the typed address to the list and chooses it; a malformed address shows
    // its message under the field and changes nothing.
    Q_INVOKABLE bool addNetworkPrinter();
    // Sends the test printout to the chosen printer and reports the outcome as a message.
    Q_INVOKABLE void testPrint();
    Q_INVOKABLE void save();

    // The validity as saved: the text as a whole number, 7 when it is not one.
    static qint64 _validity(const QString &text);

signals:
    void servicesChanged();
    void statusChanged();
    void valuesChanged();
    void printerChanged();
    void networkAddressChanged();
    void savingChanged();
    void testingChanged();
    // A snack-bar message.
    void message(const QString &text);
    // Emitted when a save ends, stored or not.
    void saveFinished(bool stored);
    void testFinished(bool sent);

private:
    QCoro::Task<> _load(int generation);
    QCoro::Task<> _save(SystemSettingsChoice choice);
    QCoro::Task<> _test(PairedPrinter printer, bool cut);
    void _setPrinters(const QList<PairedPrinter> &printers);
    void _setStatus(bool loading, bool failed);
    static void _setChoices(
        ChoiceListModel *model, QList<ChoiceListModel::Choice> choices, const QString &value);

    QPointer<SystemSettingsServices> m_services;
    bool m_loading = true;
    bool m_loadFailed = false;
    int m_loadGeneration = 0;
    std::optional<ConfiguracoesDocumento> m_loaded;
    std::optional<ImpressorasTermica> m_defaultPrinter;

    bool m_mostrarLogomarca = true;
    bool m_mostrarAssinatura = true;
    bool m_mostrarDocumento = true;
    bool m_mostrarEndereco = true;
    bool m_mostrarTelefone = true;
    bool m_mostrarPix = true;
    QString m_modeloOrcamento = QStringLiteral("classico");
    QString m_modeloRecibo = QStringLiteral("tressa");
    QString m_validade = QStringLiteral("7");
    QString m_observacao;
    QString m_texto;
    bool m_paper80mm = false;

    ChoiceListModel *m_quoteModels;
    ChoiceListModel *m_receiptModels;
    ChoiceListModel *m_printerChoices;
    QList<PairedPrinter> m_printers;
    std::optional<PairedPrinter> m_chosen;

    QString m_networkAddress;
    QString m_networkAddressError;
    bool m_saving = false;
    bool m_testing = false;
};
