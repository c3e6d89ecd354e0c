#pragma once

#include "core/database/app_database.h"
#include "core/pdf/pdf_elements.h"
#include "core/pdf/pdf_file.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <optional>
#include <vector>

// Prints stored promissory notes, one promise to pay per instalment: the full layout puts one
// instalment at the top of each A4 page (a single note), the compact layout three instalments to a
// page (several notes printed at once). Reads the tables directly and writes nothing; SQL runs on
// the database worker, the layout on a pool thread.
class PromissoryNotePdfService : public QObject
{
    Q_OBJECT
public:
    // A note with what its pages need, read in one job.
    struct Note
    {
        NotasPromissoria note;
        Cliente client;
        std::vector<NotaPromissoriaParcela> installments; // not deleted, by numero_parcela
    };
    struct Content
    {
        std::optional<Empresa> company; // the first empresas row, if any
        std::optional<ConfiguracoesDocumento> preferences; // the live preferences row, if any
        std::vector<Note> notes; // in the order asked
    };

    // One instalment of a batch, as the compact layout prints it.
    struct BatchNote
    {
        NotasPromissoria note;
        NotaPromissoriaParcela installment;
        Cliente client;
    };

    explicit PromissoryNotePdfService(AppDatabase &database, QObject *parent = nullptr);

    // One page per instalment, in instalment order. Fails with StateException when the note or its
    // client does not exist, and with AppError when a font cannot be loaded.
    QCoro::Task<QByteArray> generate(qint64 noteId);

    // Every instalment of the notes, in the order of `noteIds` and by instalment within a note,
    // three to a page. Fails with FormatException "Selecione ao menos uma promissória." for an empty
    // list, and as a whole when any note or its client is missing.
    QCoro::Task<QByteArray> generateBatch(const QList<qint64> &noteIds);

    // generate(noteId) under the name "nota-promissoria-" + padded number + ".pdf"; the caller hands
    // it to the share facility or a save-as dialog.
    QCoro::Task<PdfFile> share(qint64 noteId, qint64 number);

    // The layouts alone, from content already read (run on any thread).
    static QByteArray renderFull(const Content &content);
    static QByteArray renderBatch(const Content &content);

    // The "Pix copia e cola" text of an instalment, or empty when it carries none: no key, Pix
    // switched off, a cancelled note or an instalment already paid.
    static QString pixPayload(
        const Content &content, const NotasPromissoria &note, const NotaPromissoriaParcela &installment);

    // How many lines the full layout's longer texts may take.
    struct BodyLimits
    {
        int reference;
        int notes;
        int issuer;
        int address;
        int place;
        int payee;
    };

    // The block of one instalment: full (`_page`, 255 pt tall) and compact (`_batchNote`, sized by
    // the page it is placed on).
    static PdfElementPtr _page(
        const Note &note, const NotaPromissoriaParcela &installment, const std::optional<Empresa> &company);
    // `pix`: the instalment's "Pix copia e cola" text, empty for none.
    static PdfElementPtr _batchNote(
        const BatchNote &item, const std::optional<Empresa> &company, const QString &pix = {});

    // "Rua A, 10 - Centro - Recife - PE - 50000000": street and number, then district, city, state
    // and CEP (digits as stored), blank parts left out.
    static QString _clientAddress(const Cliente &client);
    // "Recife - PE" from the client, or from the company when the client has neither; may be empty.
    static QString _place(const Cliente &client, const std::optional<Empresa> &company);

private:
    static PdfElementPtr _pageBody(const Note &note, const NotaPromissoriaParcela &installment,
        const std::optional<Empresa> &company, const BodyLimits &limits);
    static Content _read(Connection &connection, const QList<qint64> &noteIds);
    QCoro::Task<QByteArray> _render(QList<qint64> noteIds, bool batch);

    AppDatabase &m_database;
};
