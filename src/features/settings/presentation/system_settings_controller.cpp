/*
 * Runs the settings form as a cycle of load, edit and save, with the slow work in coroutines.
 * _load() fills the form members and lists from the repository, setters and QML bindings change
 * those members, and save() copies them into a SystemSettingsChoice that _save() writes together
 * with the loaded row. The chosen printer is kept as a value and its row is looked up by
 * identifier, so the list can be rebuilt under it. The coroutines hold a QPointer to the
 * controller and test it after waiting, since the object may be gone by then.
 */
#include "features/settings/presentation/system_settings_controller.h"

#include "core/errors.h"
#include "features/settings/data/printer_test_print.h"
#include "features/settings/domain/network_printer_address.h"

#include <QCoroFuture>
#include <QDebug>

namespace {

const QList<ChoiceListModel::Choice> kQuoteModels = {
    {QStringLiteral("Clássico"), QStringLiteral("classico")},
    {QStringLiteral("Moderno"), QStringLiteral("moderno")},
    {QStringLiteral("Minimalista"), QStringLiteral("minimalista")},
};
const QList<ChoiceListModel::Choice> kReceiptModels = {
    {QStringLiteral("Padrão"), QStringLiteral("tressa")},
    {QStringLiteral("Clássico"), QStringLiteral("classico")},
    {QStringLiteral("Compacto"), QStringLiteral("compacto")},
};

} // namespace

// QML creates the object without arguments; the services come through the property, and
// componentComplete() then starts the load.
SystemSettingsController::SystemSettingsController(QObject *parent)
    : SystemSettingsController(nullptr, parent)
{ }

SystemSettingsController::SystemSettingsController(SystemSettingsServices *services, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_quoteModels(new ChoiceListModel(this))
    , m_receiptModels(new ChoiceListModel(this))
    , m_printerChoices(new ChoiceListModel(this))
{
    // The lists are usable before any load. Both default models are among the fixed entries, so
    // nothing is appended here.
    _setChoices(m_quoteModels, kQuoteModels, m_modeloOrcamento);
    _setChoices(m_receiptModels, kReceiptModels, m_modeloRecibo);
}

void SystemSettingsController::setServices(SystemSettingsServices *services)
{
    if (services == m_services)
        return;
    // New services do not start a load; the form keeps its values until load() is called.
    m_services = services;
    emit servicesChanged();
}

// A stored model that is none of the entries is offered under its own name, so that saving without
// touching the choice keeps it.
void SystemSettingsController::_setChoices(
    ChoiceListModel *model, QList<ChoiceListModel::Choice> choices, const QString &value)
{
    const bool known = std::any_of(
        choices.begin(), choices.end(), [&](const ChoiceListModel::Choice &c) { return c.value == value; });
    // The list is a by-value copy, so the constants stay as they are. A stored "antigo" becomes a
    // fourth entry with that word as text and value; an empty value adds no blank entry.
    if (!known && !value.isEmpty())
        choices.append({value, value});
    model->setChoices(choices);
}

void SystemSettingsController::setModeloOrcamento(const QString &value)
{
    // The form properties share valuesChanged, so an unchanged value is stopped here before
    // bindings read the whole form again.
    if (value == m_modeloOrcamento)
        return;
    m_modeloOrcamento = value;
    emit valuesChanged();
}

void SystemSettingsController::setModeloRecibo(const QString &value)
{
    if (value == m_modeloRecibo)
        return;
    m_modeloRecibo = value;
    emit valuesChanged();
}

QString SystemSettingsController::saveLabel() const
{
    return m_saving ? QStringLiteral("Salvando...") : QStringLiteral("Salvar configurações");
}

qint64 SystemSettingsController::_validity(const QString &text)
{
    bool ok = false;
    // " 15 " gives 15; an empty text, "abc" and "7.5" do not parse and give 7.
    const qint64 days = text.trimmed().toLongLong(&ok);
    return ok ? days : 7;
}

// ---- loading ----

void SystemSettingsController::load()
{
    _setStatus(true, false);
    // Raising the generation makes a load still in flight drop its result, so overlapping calls
    // end with the data of the latest one.
    _load(++m_loadGeneration);
}

QCoro::Task<> SystemSettingsController::_load(int generation)
{
    QPointer<SystemSettingsController> self(this);
    std::optional<ConfiguracoesDocumento> documents;
    std::optional<ImpressorasTermica> printer;
    QList<PairedPrinter> paired;
    try {
        if (!m_services)
            throw NoDatabaseException();
        SystemSettingsRepository &repository = m_services->repository();
        QFuture<ConfiguracoesDocumento> loadingDocuments = repository.loadDocuments();
        documents = co_await loadingDocuments;
        QFuture<std::optional<ImpressorasTermica>> loadingPrinter = repository.loadPrinter();
        printer = co_await loadingPrinter;
        // The inner try keeps a failing printer query from discarding the rows already read from
        // the database.
        try {
            QCoro::Task<QList<PairedPrinter>> listing = repository.pairedPrinters();
            paired = co_await std::move(listing);
        } catch (...) {
            paired.clear(); // a printer query that fails lists none
        }
    } catch (const std::exception &error) {
        qWarning().noquote() << "System settings not loaded:" << QString::fromUtf8(error.what());
        // The printer row can fail after the documents have arrived; clearing them makes the check
        // below treat the half-done load as failed.
        documents.reset();
    }
    // The pointer is tested first because m_loadGeneration belongs to the object. An outdated load
    // leaves the status alone, as the newer one will settle it.
    if (!self || generation != m_loadGeneration)
        co_return;
    if (!documents) {
        _setStatus(false, true);
        co_return;
    }
    // The loaded row is kept beside the form members because save() hands it back to the
    // repository, where its id decides between update and insert.
    m_loaded = documents;
    m_defaultPrinter = printer;
    m_mostrarLogomarca = documents->mostrarLogomarca;
    m_mostrarAssinatura = documents->mostrarAssinatura;
    m_mostrarDocumento = documents->mostrarDocumento;
    m_mostrarEndereco = documents->mostrarEndereco;
    m_mostrarTelefone = documents->mostrarTelefone;
    m_mostrarPix = documents->mostrarPix;
    m_validade = QString::number(documents->validadePadraoDias);
    m_observacao = documents->observacaoPadrao.value_or(QString());
    m_texto = documents->textoPadrao.value_or(QString());
    m_modeloOrcamento = documents->modeloOrcamento;
    m_modeloRecibo = documents->modeloRecibo;
    _setChoices(m_quoteModels, kQuoteModels, m_modeloOrcamento);
    _setChoices(m_receiptModels, kReceiptModels, m_modeloRecibo);
    // The paper width is not stored as a flag but read from the profile name: "esc_pos_80mm" means
    // 80 mm, while another name or no printer means 58 mm.
    m_paper80mm = printer && printer->perfil == PrinterProfile::forPaper(true).perfil;

    // A reload starts from the stored printer, so an unsaved choice and network printers added but
    // not saved are dropped.
    m_chosen.reset();
    if (printer) {
        const auto found = std::find_if(paired.begin(), paired.end(),
            [&](const PairedPrinter &p) { return p.identifier == printer->identificador; });
        if (found != paired.end()) {
            // The listed entry is preferred over the stored one, so the name shown is the one the
            // channel reports now.
            m_chosen = *found;
        } else {
            // No longer listed (unplugged, unpaired, a network printer): still shown, first.
            m_chosen = PairedPrinter{printer->nome, printer->identificador};
            paired.prepend(*m_chosen);
        }
    }
    // The list must be in place before printerChanged goes out, because printerIndex() searches
    // it. The status comes last, so the form is already filled when loading turns false.
    _setPrinters(paired);
    emit valuesChanged();
    emit printerChanged();
    _setStatus(false, false);
}

void SystemSettingsController::_setPrinters(const QList<PairedPrinter> &printers)
{
    // m_printers and the model are filled in the same order, which lets setPrinterIndex() use a
    // model row as an index into m_printers.
    m_printers = printers;
    QList<ChoiceListModel::Choice> choices;
    for (const PairedPrinter &printer : printers)
        choices.append({printer.name + QStringLiteral(" — ") + printer.identifier, printer.identifier});
    m_printerChoices->setChoices(choices);
}

int SystemSettingsController::printerIndex() const
{
    return m_chosen ? m_printerChoices->indexOf(m_chosen->identifier) : -1;
}

void SystemSettingsController::setPrinterIndex(int row)
{
    // A row of -1, which a ComboBox may report when nothing is selected, does not clear the
    // choice.
    if (row < 0 || row >= m_printers.size() || row == printerIndex())
        return;
    // The first printer with that identifier.
    m_chosen = m_printers.at(m_printerChoices->indexOf(m_printers.at(row).identifier));
    // If rows 1 and 3 share an identifier, picking row 3 chooses the entry of row 1, and this
    // signal makes the view read 1 back.
    emit printerChanged();
}

// ---- network printers ----

void SystemSettingsController::setNetworkAddress(const QString &text)
{
    if (text == m_networkAddress)
        return;
    m_networkAddress = text;
    m_networkAddressError.clear(); // the message is about the text that was added
    emit networkAddressChanged();
}

bool SystemSettingsController::addNetworkPrinter()
{
    const std::optional<QString> identifier = NetworkPrinterAddress::identifier(m_networkAddress);
    if (!identifier) {
        m_networkAddressError = NetworkPrinterAddress::invalidMessage;
        emit networkAddressChanged();
        return false;
    }
    if (m_printerChoices->indexOf(*identifier) < 0) {
        QList<PairedPrinter> printers = m_printers;
        printers.append({networkPrinterName, *identifier});
        _setPrinters(printers);
    }
    // The lookup cannot give -1 here, as the identifier was either found or has just been
    // appended. The printer stays in memory until save().
    m_chosen = m_printers.at(m_printerChoices->indexOf(*identifier));
    // The members are cleared directly rather than through setNetworkAddress(), so text and error
    // change under one signal.
    m_networkAddress.clear();
    m_networkAddressError.clear();
    emit networkAddressChanged();
    emit printerChanged();
    return true;
}

// ---- test printout ----

void SystemSettingsController::testPrint()
{
    if (m_testing)
        return;
    if (!m_chosen) {
        emit message(QStringLiteral("Escolha uma impressora para testar."));
        return;
    }
    // The stored printer tells whether it has a cutter; another one is printed without the cut.
    const bool cut = m_defaultPrinter && m_defaultPrinter->identificador == m_chosen->identifier
        && m_defaultPrinter->suportaCorte;
    // The flag is raised before _test() starts, because a coroutine runs at once up to its first
    // wait and may even finish before the call returns.
    m_testing = true;
    emit testingChanged();
    _test(*m_chosen, cut);
}

// The printer is taken by value, so the message names the one tested even if the choice changes
// during the wait.
QCoro::Task<> SystemSettingsController::_test(PairedPrinter printer, bool cut)
{
    QPointer<SystemSettingsController> self(this);
    QString failure;
    try {
        if (!m_services)
            throw NoDatabaseException();
        QCoro::Task<void> sending = PrinterTestPrint::send(m_services->channel(), printer.identifier, cut);
        co_await std::move(sending);
    } catch (const AppError &error) {
        failure = error.message(); // the channel's message names the printer and what to check
    } catch (...) {
        failure = QStringLiteral("Não foi possível imprimir o teste.");
    }
    if (!self)
        co_return;
    // The flag falls before the signals go out, so a handler of testFinished can start another
    // test.
    m_testing = false;
    emit testingChanged();
    emit message(failure.isEmpty() ? QStringLiteral("Teste enviado para %1.").arg(printer.name) : failure);
    emit testFinished(failure.isEmpty());
}

// ---- save ----

void SystemSettingsController::save()
{
    // Requiring a loaded row keeps the defaults of a form that never loaded from being written
    // over stored preferences.
    if (m_saving || m_loading || !m_loaded)
        return;
    SystemSettingsChoice choice;
    choice.mostrarLogomarca = m_mostrarLogomarca;
    choice.mostrarAssinatura = m_mostrarAssinatura;
    choice.mostrarDocumento = m_mostrarDocumento;
    choice.mostrarEndereco = m_mostrarEndereco;
    choice.mostrarTelefone = m_mostrarTelefone;
    choice.mostrarPix = m_mostrarPix;
    choice.validadePadraoDias = _validity(m_validade);
    choice.observacaoPadrao = m_observacao;
    choice.textoPadrao = m_texto;
    choice.modeloOrcamento = m_modeloOrcamento;
    choice.modeloRecibo = m_modeloRecibo;
    choice.printer = m_chosen;
    choice.paper80mm = m_paper80mm;
    m_saving = true;
    emit savingChanged();
    _save(choice);
}

// The choice is a by-value snapshot: edits made while the save runs stay in the form and wait for
// the next save.
QCoro::Task<> SystemSettingsController::_save(SystemSettingsChoice choice)
{
    QPointer<SystemSettingsController> self(this);
    bool stored = false;
    try {
        QFuture<void> saving = m_services->repository().save(*m_loaded, choice);
        co_await saving;
        stored = true;
    } catch (const std::exception &error) {
        qWarning().noquote() << "System settings not saved:" << QString::fromUtf8(error.what());
    }
    if (!self)
        co_return;
    m_saving = false;
    emit savingChanged();
    // The form keeps the user's values either way.
    emit message(stored ? QStringLiteral("Configurações salvas.")
                        : QStringLiteral("Não foi possível salvar. Tente novamente."));
    if (stored) {
        // A first save inserted the preferences row: later saves update it.
        QFuture<ConfiguracoesDocumento> reading = m_services->repository().loadDocuments();
        // A failed re-read is swallowed because the save itself succeeded, and saveFinished still
        // reports it as stored.
        try {
            const ConfiguracoesDocumento documents = co_await reading;
            if (self)
                m_loaded = documents;
        } catch (...) { }
        if (!self)
            co_return;
        // testPrint() takes the cutter flag from m_defaultPrinter, so a newly saved printer is
        // read back here. Without a chosen printer there is nothing new to read.
        if (choice.printer) {
            QFuture<std::optional<ImpressorasTermica>> readingPrinter
                = m_services->repository().loadPrinter();
            try {
                const std::optional<ImpressorasTermica> printer = co_await readingPrinter;
                if (self)
                    m_defaultPrinter = printer;
            } catch (...) { }
        }
        if (!self)
            co_return;
    }
    // This comes after the re-reads, later than savingChanged and the message, and is sent for a
    // failed save too.
    emit saveFinished(stored);
}

void SystemSettingsController::_setStatus(bool loading, bool failed)
{
    // Both flags are set before the one signal, so bindings never see a new loading beside an old
    // loadFailed.
    if (m_loading == loading && m_loadFailed == failed)
        return;
    m_loading = loading;
    m_loadFailed = failed;
    emit statusChanged();
}
