#pragma once

#include "core/state/live_list_model.h"
#include "features/promissory_notes/data/promissory_notes_repository.h"
#include "features/promissory_notes/domain/promissory_note_list_item.h"

#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The promissory notes list's state: search text, status filter, the live list of
// PromissoryNoteListItem, and the selection of notes printed together.
class PromissoryNotesList : public SearchStatusListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by the service registry")
    // Ids of the selected notes, and whether the list is in selection mode.
    Q_PROPERTY(QVariantList selectedIds READ selectedIds WRITE setSelectedIds NOTIFY selectionChanged)
    Q_PROPERTY(bool selectionMode READ selectionMode WRITE setSelectionMode NOTIFY selectionChanged)
public:
    // `repository` may be null (no database yet): the list then fails when read.
    explicit PromissoryNotesList(PromissoryNotesRepository *repository, QObject *parent = nullptr);

    PromissoryNotesRepository *repository() const { return m_repository; }
    const std::vector<PromissoryNoteListItem> &rows() const { return m_rows.rows(); }

    QVariantList selectedIds() const { return m_selectedIds; }
    void setSelectedIds(const QVariantList &ids);
    bool selectionMode() const { return m_selectionMode; }
    // Turning selection mode off also empties the selection.
    void setSelectionMode(bool on);

signals:
    void selectionChanged();

protected:
    std::unique_ptr<LiveQueryWatch> _watch() override;
    std::unique_ptr<LiveQueryWatch> _watchAny() override;
    LiveRowsBase &_rows() override { return m_rows; }
    const LiveRowsBase &_rows() const override { return m_rows; }

private:
    PromissoryNotesRepository *m_repository;
    LiveRows<PromissoryNoteListItem> m_rows;
    QVariantList m_selectedIds;
    bool m_selectionMode = false;
};
