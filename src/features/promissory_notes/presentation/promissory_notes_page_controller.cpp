/*
 * Shapes the notes list for display and carries out the list screen's actions. The cards model
 * sits over the list and works out its texts from the list's rows, while the controller changes
 * search, status and selection through the list and opens screens through the page registry. The
 * selection has no copy here: a change goes to the list, whose signal comes back through
 * _onSelectionChanged to refresh the cards and the controller's own properties. List, registry and
 * service are held weakly, so each is tested before it is used.
 */
#include "features/promissory_notes/presentation/promissory_notes_page_controller.h"

#include "core/errors.h"
#include "core/format/formats.h"
#include "core/widgets/page_registry.h"
#include "features/promissory_notes/presentation/promissory_note_pdf_source.h"

#include <algorithm>

namespace {

// Both openNote and newNote open this page; the noteId parameter, present or absent, is what tells
// them apart.
const QString formPage = QStringLiteral("PromissoryNoteFormPage");

// Keeps order and duplicates. A value that cannot be read as a number becomes 0.
QList<qint64> idsOf(const QVariantList &values)
{
    QList<qint64> ids;
    ids.reserve(values.size());
    for (const QVariant &value : values)
        ids << value.toLongLong();
    return ids;
}

} // namespace

PromissoryNoteCardsModel::PromissoryNoteCardsModel(QObject *parent)
    : QIdentityProxyModel(parent)
    , m_clock([] { return QDateTime::currentDateTime(); })
{ }

void PromissoryNoteCardsModel::setClock(std::function<QDateTime()> clock)
{
    m_clock = std::move(clock);
}

// The pointer leads into the list's own rows, so it holds only until those rows change; use it at
// once and do not store it. The proxy keeps row numbers as they are, which is why index.row() can
// address the source rows directly.
const PromissoryNoteListItem *PromissoryNoteCardsModel::_item(const QModelIndex &index) const
{
    const auto *list = qobject_cast<const PromissoryNotesList *>(sourceModel());
    if (!list || !index.isValid() || index.row() >= int(list->rows().size()))
        return nullptr;
    return &list->rows()[index.row()];
}

QVariant PromissoryNoteCardsModel::data(const QModelIndex &index, int role) const
{
    // This model's own roles start at NoteIdRole; every lower one is answered by the source model.
    if (role < NoteIdRole)
        return QIdentityProxyModel::data(index, role);
    const PromissoryNoteListItem *note = _item(index);
    if (!note)
        return {};
    switch (role) {
    case NoteIdRole:
        return note->id;
    case NumberValueRole:
        return note->number;
    case NumberTextRole:
        return QStringLiteral("#%1").arg(note->number);
    case ClientNameRole:
        return note->clientName;
    case SummaryTextRole:
        return QStringLiteral("%1 parcela(s) • %2")
            .arg(note->installmentCount)
            .arg(Formats::money(note->totalCents));
    case NextDueTextRole:
        return note->nextDueDate ? QStringLiteral("Próximo vencimento: ") + Formats::date(*note->nextDueDate)
                                 : QString();
    case OverdueRole:
        // The clock is read on each call, so the mark follows the time at which the view asks.
        // Nothing is signalled when the clock is replaced or time passes.
        return note->overdueAt(m_clock());
    case StatusTextRole:
        if (note->status == QLatin1String("pendente"))
            return QStringLiteral("Pendente");
        if (note->status == QLatin1String("quitada"))
            return QStringLiteral("Quitada");
        // A status outside the three known ones is shown as stored, and StatusToneRole gives it
        // the neutral tone.
        return note->status == QLatin1String("cancelada") ? QStringLiteral("Cancelada") : note->status;
    case StatusToneRole:
        return note->status == QLatin1String("cancelada") ? QStringLiteral("negative")
            : note->status == QLatin1String("quitada")    ? QStringLiteral("positive")
                                                          : QStringLiteral("neutral");
    case SelectedRole: {
        const auto *list = qobject_cast<const PromissoryNotesList *>(sourceModel());
        return list && idsOf(list->selectedIds()).contains(note->id);
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> PromissoryNoteCardsModel::roleNames() const
{
    QHash<int, QByteArray> names = QIdentityProxyModel::roleNames();
    // "noteId" and "numberValue": QML cannot name "id" as a delegate property, and "number" would
    // shadow the row's own role.
    names.insert(NoteIdRole, "noteId");
    names.insert(NumberValueRole, "numberValue");
    names.insert(NumberTextRole, "numberText");
    names.insert(ClientNameRole, "clientName");
    names.insert(SummaryTextRole, "summaryText");
    names.insert(NextDueTextRole, "nextDueText");
    names.insert(OverdueRole, "overdue");
    names.insert(StatusTextRole, "statusText");
    names.insert(StatusToneRole, "statusTone");
    names.insert(SelectedRole, "selected");
    return names;
}

void PromissoryNoteCardsModel::selectionChanged()
{
    // An empty model has no last row to name, hence the test. Naming SelectedRole alone spares
    // views from reading the other texts again.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {SelectedRole});
}

PromissoryNotesPageController::PromissoryNotesPageController(QObject *parent)
    : PromissoryNotesPageController(nullptr, nullptr, nullptr, parent)
{ }

// The list goes through setList rather than the initializers, so that the cards and the signal
// connection are set up in one place. m_cards must exist by then. A null list equals the initial
// m_list, so that call returns at once.
PromissoryNotesPageController::PromissoryNotesPageController(
    PromissoryNotesList *list, PageRegistry *pages, PromissoryNotePdfService *pdfService, QObject *parent)
    : DocumentListController(filterKeys(), _filterLabels(), parent)
    , m_pages(pages)
    , m_pdfService(pdfService)
    , m_cards(new PromissoryNoteCardsModel(this))
{
    setList(list);
}

void PromissoryNotesPageController::setPdfService(PromissoryNotePdfService *service)
{
    if (service == m_pdfService)
        return;
    m_pdfService = service;
    emit pdfServiceChanged();
}

void PromissoryNotesPageController::setList(PromissoryNotesList *list)
{
    if (list == m_list)
        return;
    m_list = list;
    m_cards->setSourceModel(list);
    _follow(list);
    if (list) {
        connect(list, &PromissoryNotesList::selectionChanged, this,
            &PromissoryNotesPageController::_onSelectionChanged);
    }
    emit listChanged();
    // Selection mode, count and title are all read from the list, so replacing the list changes
    // them too.
    emit selectionChanged();
}

void PromissoryNotesPageController::setPages(PageRegistry *pages)
{
    if (pages == m_pages)
        return;
    m_pages = pages;
    emit pagesChanged();
}

void PromissoryNotesPageController::_onSelectionChanged()
{
    m_cards->selectionChanged();
    emit selectionChanged();
}

// Paired with _filterLabels by position: "vencidas" at index 2 is labelled "Vencidas". Add, remove
// or move an entry in both.
const QStringList &PromissoryNotesPageController::filterKeys()
{
    static const QStringList keys{QStringLiteral("todos"), QStringLiteral("proximos_7_dias"),
        QStringLiteral("vencidas"), QStringLiteral("pendente"), QStringLiteral("quitada"),
        QStringLiteral("cancelada")};
    return keys;
}

QStringList PromissoryNotesPageController::_filterLabels()
{
    return {QStringLiteral("Todas"), QStringLiteral("Próximos 7 dias"), QStringLiteral("Vencidas"),
        QStringLiteral("Pendentes"), QStringLiteral("Quitadas"), QStringLiteral("Canceladas")};
}

bool PromissoryNotesPageController::selectionMode() const
{
    return m_list && m_list->selectionMode();
}

QList<qint64> PromissoryNotesPageController::_selected() const
{
    return m_list ? idsOf(m_list->selectedIds()) : QList<qint64>();
}

void PromissoryNotesPageController::_setSelected(const QList<qint64> &ids)
{
    if (!m_list)
        return;
    QVariantList values;
    values.reserve(ids.size());
    for (qint64 id : ids)
        values << id;
    // The list ignores an unchanged selection; otherwise its signal returns here through
    // _onSelectionChanged.
    m_list->setSelectedIds(values);
}

int PromissoryNotesPageController::selectedCount() const
{
    return int(_selected().size());
}

QString PromissoryNotesPageController::title() const
{
    if (!selectionMode())
        return QStringLiteral("Notas promissórias");
    return QStringLiteral("%1 selecionada(s)").arg(selectedCount());
}

bool PromissoryNotesPageController::isSelected(qint64 id) const
{
    return _selected().contains(id);
}

void PromissoryNotesPageController::activate(qint64 id)
{
    if (selectionMode())
        toggle(id);
    else
        openNote(id);
}

void PromissoryNotesPageController::longPress(qint64 id)
{
    if (!m_list)
        return;
    // The mode is turned on before the id is added, so a first long press signals twice: once for
    // the mode, once for the selection.
    m_list->setSelectionMode(true);
    QList<qint64> ids = _selected();
    if (!ids.contains(id)) {
        ids << id;
        _setSelected(ids);
    }
}

void PromissoryNotesPageController::toggle(qint64 id)
{
    QList<qint64> ids = _selected();
    // removeOne tells whether the id was there. From 3, 5, toggling 5 leaves 3, while toggling 8
    // gives 3, 5, 8: new ids go to the end, so the selection is in the order of tapping.
    if (!ids.removeOne(id))
        ids << id;
    _setSelected(ids);
}

void PromissoryNotesPageController::enterSelectionMode()
{
    if (m_list)
        m_list->setSelectionMode(true);
}

void PromissoryNotesPageController::cancelSelection()
{
    if (m_list)
        m_list->setSelectionMode(false); // empties the selection too
}

QVariantList PromissoryNotesPageController::batchIds() const
{
    QList<qint64> ids = _selected();
    // Sorts a copy: notes tapped as 9, 3, 5 come out as 3, 5, 9, and the list's own selection
    // keeps its order.
    std::sort(ids.begin(), ids.end());
    QVariantList values;
    values.reserve(ids.size());
    for (qint64 id : ids)
        values << id;
    return values;
}

void PromissoryNotesPageController::openNote(qint64 id)
{
    if (m_pages)
        m_pages->open(formPage, {{QStringLiteral("noteId"), id}});
}

void PromissoryNotesPageController::newNote()
{
    PageRequest *request = m_pages ? m_pages->open(formPage) : nullptr;
    if (!request)
        return;
    // Only while this screen exists: the connection goes with it.
    connect(request, &PageRequest::closed, this, [this] {
        // The list may have been destroyed or replaced while the form was open, so it is looked up
        // when the form closes.
        if (!m_list)
            return;
        m_list->setSearch(QString());
        m_list->setStatus(QStringLiteral("pendente"));
    });
}

QString PromissoryNotesPageController::previewFileName(qint64 number) const
{
    return Formats::promissoryNoteFileName(number);
}

void PromissoryNotesPageController::preview(qint64 id, qint64 number)
{
    _openPreview(QStringLiteral("Visualizar promissória"), previewFileName(number),
        new PromissoryNotePdfSource(m_pdfService, id, this));
}

void PromissoryNotesPageController::previewBatch()
{
    QList<qint64> ids = _selected();
    std::sort(ids.begin(), ids.end());
    _openPreview(QStringLiteral("Visualizar promissórias"), QStringLiteral("notas-promissorias.pdf"),
        new PromissoryNotePdfSource(m_pdfService, ids, this));
}

// Takes charge of `source`: it is deleted at once when no page opens, otherwise when the page
// closes. Both callers also make it a child of the controller, so it never outlives this object.
void PromissoryNotesPageController::_openPreview(
    const QString &title, const QString &fileName, DocumentSource *source)
{
    PageRequest *request = m_pages ? m_pages->open(QStringLiteral("PdfDocumentPreviewPage"),
                               {{QStringLiteral("title"), title}, {QStringLiteral("fileName"), fileName},
                                   {QStringLiteral("source"), QVariant::fromValue<QObject *>(source)}})
                                   : nullptr;
    if (!request) {
        delete source;
        return;
    }
    // The source is the receiver, so the connection ends by itself if the source is destroyed
    // first. deleteLater lets the handling of the close finish before the object goes.
    connect(request, &PageRequest::closed, source, &QObject::deleteLater);
}

void PromissoryNotesPageController::share(qint64 id, qint64 number)
{
    // The function holds its own weak pointer and copies of both numbers, not the controller. It
    // contains no co_await, so it is an ordinary function: a missing service throws straight from
    // the call, and otherwise the service's task is passed on as it is.
    _share(
        [service = QPointer<PromissoryNotePdfService>(m_pdfService), id, number]() -> QCoro::Task<PdfFile> {
            if (!service)
                throw NoDatabaseException();
            return service->share(id, number);
        },
        QStringLiteral("Não foi possível gerar o PDF da promissória"));
}
