#pragma once

#include "core/database/app_database.h"
#include "core/database/repository_support.h"
#include "core/platform/thermal_printer_channel.h"

#include <QCoroTask>
#include <QFuture>
#include <QList>
#include <optional>

// A printer the computer is paired with, as the thermal printer channel reports it.
struct PairedPrinter
{
    QString name;
    QString identifier; // never empty in a list from pairedPrinters()

    friend bool operator==(const PairedPrinter &, const PairedPrinter &) = default;
};

// The printer profile written for a paper width.
struct PrinterProfile
{
    QString perfil;
    qint64 larguraDots = 0;
    qint64 caracteresPorLinha = 0;

    // 80 mm: "esc_pos_80mm", 576 dots, 48 characters; 58 mm: "esc_pos_58mm", 384 dots, 32 characters.
    static PrinterProfile forPaper(bool paper80mm);

    friend bool operator==(const PrinterProfile &, const PrinterProfile &) = default;
};

// What the system settings screen saves besides the loaded preferences row.
struct SystemSettingsChoice
{
    bool mostrarLogomarca = true;
    bool mostrarAssinatura = true;
    bool mostrarDocumento = true;
    bool mostrarEndereco = true;
    bool mostrarTelefone = true;
    qint64 validadePadraoDias = 7;
    QString observacaoPadrao; // default quote observation
    QString textoPadrao; // complementary PDF text
    QString modeloOrcamento = QStringLiteral("classico"); // also written to modelo_padrao
    QString modeloRecibo = QStringLiteral("tressa");
    bool mostrarPix = true;
    std::optional<PairedPrinter> printer; // absent: the printer rows stay as they are
    bool paper80mm = false;
};

// Reads and writes the document-appearance preferences (the live row of configuracoes_documentos)
// and the default thermal printer; the only writer of impressoras_termicas.
class SystemSettingsRepository
{
public:
    SystemSettingsRepository(AppDatabase &database, ThermalPrinterChannel &channel, NowFunction now = {});

    // The first live preferences row, or an unsaved record with id 0, times at Unix 0 and the
    // column defaults (models "classico"/"classico"/"tressa", 7 days, every flag on).
    QFuture<ConfiguracoesDocumento> loadDocuments();

    // The live default printer, if any.
    QFuture<std::optional<ImpressorasTermica>> loadPrinter();

    // The printers the channel reports, in its order; entries without an identifier are dropped,
    // entries without a name are called "Impressora Bluetooth". Channel failures pass through.
    QCoro::Task<QList<PairedPrinter>> pairedPrinters();

    // In one transaction: the preferences (the row of loaded.id, or a new one when it is 0) and,
    // when a printer was chosen, that printer as the only live default with the profile of its paper.
    QFuture<void> save(const ConfiguracoesDocumento &loaded, const SystemSettingsChoice &choice);

    static ConfiguracoesDocumento _defaultDocuments();
    static QList<PairedPrinter> _pairedPrinters(const QVariant &answer);

private:
    AppDatabase &m_database;
    ThermalPrinterChannel &m_channel;
    NowFunction m_now;
};
