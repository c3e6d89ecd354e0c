#pragma once

#include "core/widgets/document_source.h"
#include "features/promissory_notes/data/promissory_note_pdf_service.h"

#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// Stored promissory notes as the preview screen's document: one note in the full layout
// (PromissoryNotePdfSource { noteId: 27; service: ... }) or, once noteIds is set, a batch of notes
// three instalments to a page in the order of the list (PromissoryNotePdfSource { noteIds: [3, 5] }).
class PromissoryNotePdfSource : public DocumentSource
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qint64 noteId READ noteId WRITE setNoteId NOTIFY noteIdChanged)
    Q_PROPERTY(QVariantList noteIds READ noteIds WRITE setNoteIds NOTIFY noteIdsChanged)
    Q_PROPERTY(bool batch READ batch NOTIFY noteIdsChanged)
    Q_PROPERTY(PromissoryNotePdfService *service READ service WRITE setService NOTIFY serviceChanged)

public:
    explicit PromissoryNotePdfSource(QObject *parent = nullptr);
    // One note.
    PromissoryNotePdfSource(PromissoryNotePdfService *service, qint64 noteId, QObject *parent = nullptr);
    // A batch, in the order given.
    PromissoryNotePdfSource(
        PromissoryNotePdfService *service, const QList<qint64> &noteIds, QObject *parent = nullptr);

    qint64 noteId() const { return m_noteId; }
    void setNoteId(qint64 id);
    QVariantList noteIds() const;
    // Makes the source a batch, even of no notes (which then fails as an empty batch does).
    void setNoteIds(const QVariantList &ids);
    bool batch() const { return m_batch; }
    PromissoryNotePdfService *service() const { return m_service; }
    void setService(PromissoryNotePdfService *service);

    // Fails when no service was given, and as the service's generate or generateBatch does.
    QCoro::Task<QByteArray> generate() override;

signals:
    void noteIdChanged();
    void noteIdsChanged();
    void serviceChanged();

private:
    QPointer<PromissoryNotePdfService> m_service;
    qint64 m_noteId = 0;
    QList<qint64> m_noteIds;
    bool m_batch = false;
};
