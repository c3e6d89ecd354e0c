#pragma once

#include "core/state/document_list_controller.h"
#include "core/widgets/document_source.h"
#include "core/widgets/page_registry.h"
#include "features/promissory_notes/data/promissory_note_pdf_service.h"
#include "features/promissory_notes/domain/promissory_note_list_item.h"
#include "features/promissory_notes/presentation/promissory_notes_list.h"

#include <QCoroTask>
#include <QIdentityProxyModel>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>

// The notes list's rows as its cards show them: "#27", the instalments and total line, the next
// due date line, whether an instalment is overdue ("Vencida"), and whether the note is selected for
// printing together.
class PromissoryNoteCardsModel : public QIdentityProxyModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the promissory notes page controller")

public:
    enum Role {
        NoteIdRole = Qt::UserRole + 100,
        NumberValueRole,
        NumberTextRole,
        ClientNameRole,
        SummaryTextRole,
        NextDueTextRole,
        OverdueRole,
        StatusTextRole, // "Pendente", "Quitada", "Cancelada"
        StatusToneRole, // the badge's tone: "neutral", "positive", "negative"
        SelectedRole
    };

    explicit PromissoryNoteCardsModel(QObject *parent = nullptr);
    // "Today" for the overdue mark; the computer's clock unless a test sets another.
    void setClock(std::function<QDateTime()> clock);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The selection changed: every card's tick is read again.
    void selectionChanged();

private:
    const PromissoryNoteListItem *_item(const QModelIndex &index) const;

    std::function<QDateTime()> m_clock;
};

// State and actions of the promissory notes list screen. Search, filter, selection mode and the
// selection live in the list state the page hands in (ServiceRegistry.promissoryNotesProvider), so
// they outlast the screen and the home screen can set them before opening it. Screens are opened
// through the page registry the page hands in.
class PromissoryNotesPageController : public DocumentListController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PromissoryNotesList *list READ list WRITE setList NOTIFY listChanged)
    Q_PROPERTY(PageRegistry *pages READ pages WRITE setPages NOTIFY pagesChanged)
    // Produces the previews and the shared files (ServiceRegistry.promissoryNotePdfServiceProvider).
    Q_PROPERTY(
        PromissoryNotePdfService *pdfService READ pdfService WRITE setPdfService NOTIFY pdfServiceChanged)
    Q_PROPERTY(LiveListModel *notes READ notes NOTIFY listChanged)
    Q_PROPERTY(PromissoryNoteCardsModel *cards READ cards CONSTANT)
    Q_PROPERTY(bool selectionMode READ selectionMode NOTIFY selectionChanged)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectionChanged)
    // "Notas promissórias", or "3 selecionada(s)" in selection mode.
    Q_PROPERTY(QString title READ title NOTIFY selectionChanged)
    // "Imprimir selecionadas" is offered: selection mode with at least one note selected.
    Q_PROPERTY(bool canPrintSelected READ canPrintSelected NOTIFY selectionChanged)

public:
    explicit PromissoryNotesPageController(QObject *parent = nullptr);
    PromissoryNotesPageController(PromissoryNotesList *list, PageRegistry *pages,
        PromissoryNotePdfService *pdfService = nullptr, QObject *parent = nullptr);

    PromissoryNotesList *list() const { return m_list; }
    void setList(PromissoryNotesList *list);
    PageRegistry *pages() const { return m_pages; }
    void setPages(PageRegistry *pages);
    PromissoryNotePdfService *pdfService() const { return m_pdfService; }
    void setPdfService(PromissoryNotePdfService *service);
    LiveListModel *notes() const { return m_list; }
    PromissoryNoteCardsModel *cards() const { return m_cards; }

    bool selectionMode() const;
    int selectedCount() const;
    QString title() const;
    bool canPrintSelected() const { return selectionMode() && selectedCount() > 0; }

    Q_INVOKABLE bool isSelected(qint64 id) const;
    // A tap on a card: in selection mode toggles the note, otherwise opens its form.
    Q_INVOKABLE void activate(qint64 id);
    // A long press (or a right click): selection mode on, and the note selected; never unselects.
    Q_INVOKABLE void longPress(qint64 id);
    // The check box or a tap in selection mode: the note in or out of the selection.
    Q_INVOKABLE void toggle(qint64 id);
    // "Selecionar para impressão em lote": selection mode on, the selection as it is (empty).
    Q_INVOKABLE void enterSelectionMode();
    // "Cancelar seleção", Esc: selection emptied, selection mode off.
    Q_INVOKABLE void cancelSelection();
    // The selected ids in ascending order (creation order), as the batch prints them.
    Q_INVOKABLE QVariantList batchIds() const;

    // The form of a stored note.
    Q_INVOKABLE void openNote(qint64 id);
    // The form of a new note; once it closes, saved or not, the list shows the pending notes with
    // an empty search (the new note is among them).
    Q_INVOKABLE void newNote();

    // The preview's file name: "nota-promissoria-000027.pdf".
    Q_INVOKABLE QString previewFileName(qint64 number) const;
    // "Visualizar PDF": the preview of one note, "Visualizar promissória".
    Q_INVOKABLE void preview(qint64 id, qint64 number);
    // "Imprimir selecionadas": the selected notes in ascending id order in one preview,
    // "Visualizar promissórias"; the selection stays as it is.
    Q_INVOKABLE void previewBatch();
    // "Compartilhar": the note's PDF offered under its padded file name in a save-as dialog; the
    // outcome and any failure are told in message().
    Q_INVOKABLE void share(qint64 id, qint64 number);

    // The filter keys in display order.
    static const QStringList &filterKeys();
    // Their chip labels, in the same order.
    static QStringList _filterLabels();

signals:
    void listChanged();
    void pagesChanged();
    void pdfServiceChanged();
    void selectionChanged();

private:
    QList<qint64> _selected() const;
    void _setSelected(const QList<qint64> &ids);
    void _onSelectionChanged();
    // Opens the preview screen over `source`, which lives until the preview closes.
    void _openPreview(const QString &title, const QString &fileName, DocumentSource *source);

    QPointer<PromissoryNotesList> m_list;
    QPointer<PageRegistry> m_pages;
    QPointer<PromissoryNotePdfService> m_pdfService;
    PromissoryNoteCardsModel *m_cards;
};
