/*
 * Loads and saves the document settings and the default thermal printer, and asks the platform
 * channel for paired printers. Loading skips rows with excluido_em set and falls back to defaults,
 * or to no printer, when none is left. The loaded settings must be handed back to save(), because
 * their id decides between updating the row and inserting a first one. Settings and printer are
 * written in one transaction.
 */
#include "features/settings/data/system_settings_repository.h"

#include "core/database/connection.h"

// Both widths work out at 12 dots per character: 576 / 48 and 384 / 32. Change the dots and the
// characters together.
PrinterProfile PrinterProfile::forPaper(bool paper80mm)
{
    if (paper80mm)
        return {QStringLiteral("esc_pos_80mm"), 576, 48};
    return {QStringLiteral("esc_pos_58mm"), 384, 32};
}

SystemSettingsRepository::SystemSettingsRepository(
    AppDatabase &database, ThermalPrinterChannel &channel, NowFunction now)
    : m_database(database)
    , m_channel(channel)
    , m_now(RepositorySupport::clockOrSystem(std::move(now)))
{ }

// Stands in when no settings row is stored. The id 0 marks it as unsaved, which save() relies on
// to insert instead of update. The epoch dates are placeholders: save() takes nothing but the id
// from the loaded value.
ConfiguracoesDocumento SystemSettingsRepository::_defaultDocuments()
{
    ConfiguracoesDocumento documents;
    documents.id = 0;
    documents.criadoEm = SqlValues::fromUnixSeconds(0);
    documents.alteradoEm = SqlValues::fromUnixSeconds(0);
    documents.mostrarLogomarca = true;
    documents.mostrarAssinatura = true;
    documents.mostrarDocumento = true;
    documents.mostrarEndereco = true;
    documents.mostrarTelefone = true;
    documents.validadePadraoDias = 7;
    documents.modeloPadrao = QStringLiteral("classico");
    documents.modeloOrcamento = QStringLiteral("classico");
    documents.modeloRecibo = QStringLiteral("tressa");
    documents.mostrarPix = true;
    return documents;
}

QFuture<ConfiguracoesDocumento> SystemSettingsRepository::loadDocuments()
{
    return m_database.run([](Connection &connection) {
        const auto found
            = connection.select<ConfiguracoesDocumento>(QStringLiteral("excluido_em IS NULL LIMIT 1"));
        return found.empty() ? _defaultDocuments() : found.front();
    });
}

QFuture<std::optional<ImpressorasTermica>> SystemSettingsRepository::loadPrinter()
{
    // No live default printer is a normal result, given as an empty optional and not as an error.
    return m_database.run([](Connection &connection) -> std::optional<ImpressorasTermica> {
        const auto found = connection.select<ImpressorasTermica>(
            QStringLiteral("padrao = 1 AND excluido_em IS NULL LIMIT 1"));
        if (found.empty())
            return std::nullopt;
        return found.front();
    });
}

// Reads the channel's answer leniently: an entry without a name gets a generic one, but an entry
// without an identifier is dropped, since save() stores and looks up printers by it. Two entries
// of which one lacks the identifier therefore give a list of one.
QList<PairedPrinter> SystemSettingsRepository::_pairedPrinters(const QVariant &answer)
{
    QList<PairedPrinter> printers;
    // A missing answer is an empty list.
    const QVariantList entries = answer.toList();
    for (const QVariant &entry : entries) {
        const QVariantMap map = entry.toMap();
        const QVariant name = map.value(QStringLiteral("name"));
        PairedPrinter printer;
        printer.name
            = name.isValid() && !name.isNull() ? name.toString() : QStringLiteral("Impressora Bluetooth");
        printer.identifier = map.value(QStringLiteral("identifier")).toString();
        if (!printer.identifier.isEmpty())
            printers.append(printer);
    }
    return printers;
}

QCoro::Task<QList<PairedPrinter>> SystemSettingsRepository::pairedPrinters()
{
    QCoro::Task<QVariant> call = m_channel.invokeMethod(QStringLiteral("bondedDevices"), {});
    const QVariant answer = co_await std::move(call);
    co_return _pairedPrinters(answer);
}

QFuture<void> SystemSettingsRepository::save(
    const ConfiguracoesDocumento &loaded, const SystemSettingsChoice &choice)
{
    // Read once, so the settings and the printer saved together carry the same alteradoEm.
    const QDateTime now = m_now();
    ConfiguracoesDocumentosCompanion documents;
    documents.mostrarLogomarca = choice.mostrarLogomarca;
    documents.mostrarAssinatura = choice.mostrarAssinatura;
    documents.mostrarDocumento = choice.mostrarDocumento;
    documents.mostrarEndereco = choice.mostrarEndereco;
    documents.mostrarTelefone = choice.mostrarTelefone;
    documents.validadePadraoDias = choice.validadePadraoDias;
    documents.observacaoPadrao = RepositorySupport::trimmedOrNull(choice.observacaoPadrao);
    documents.textoPadrao = RepositorySupport::trimmedOrNull(choice.textoPadrao);
    // There is no separate choice for modeloPadrao: it follows the quote model on each save.
    documents.modeloPadrao = choice.modeloOrcamento;
    documents.modeloOrcamento = choice.modeloOrcamento;
    documents.modeloRecibo = choice.modeloRecibo;
    documents.mostrarPix = choice.mostrarPix;
    documents.alteradoEm = now;

    // Stays empty when no printer was chosen, and the printers table is then left untouched,
    // including its current default.
    std::optional<ImpressorasTermicasCompanion> printer;
    if (choice.printer) {
        // Dots and characters per line come from the paper width chosen on the screen, not from
        // the printer's own entry.
        const PrinterProfile profile = PrinterProfile::forPaper(choice.paper80mm);
        ImpressorasTermicasCompanion values;
        values.nome = choice.printer->name;
        values.identificador = choice.printer->identifier;
        values.perfil = profile.perfil;
        values.larguraDots = profile.larguraDots;
        values.caracteresPorLinha = profile.caracteresPorLinha;
        values.suportaImagem = true;
        values.padrao = true;
        values.alteradoEm = now;
        printer = values;
    }

    // The transaction's function captures copies of the id and of both companions, so it does not
    // depend on the caller's arguments outliving this call.
    const qint64 documentsId = loaded.id;
    return m_database.transaction([documents, printer, documentsId](Connection &connection) {
        // 0 is the id given by _defaultDocuments(), meaning there is no row yet to update.
        if (documentsId != 0)
            connection.update<ConfiguracoesDocumento>(documents, QStringLiteral("id = ?"), {documentsId});
        else
            connection.insert<ConfiguracoesDocumento>(documents);
        if (!printer)
            return;
        // Clearing every live default first keeps the single-default index satisfied.
        connection.execute(
            QStringLiteral("UPDATE impressoras_termicas SET padrao = 0 WHERE excluido_em IS NULL"));
        const auto found = connection.select<ImpressorasTermica>(
            QStringLiteral("identificador = ?"), {printer->identificador.get()});
        if (found.empty())
            connection.insert<ImpressorasTermica>(*printer);
        else
            connection.update<ImpressorasTermica>(*printer, QStringLiteral("id = ?"), {found.front().id});
    });
}
