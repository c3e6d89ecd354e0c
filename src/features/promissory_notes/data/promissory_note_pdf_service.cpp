#include "features/promissory_notes/data/promissory_note_pdf_service.h"

#include "core/database/connection.h"
#include "core/database/repository_support.h"
#include "core/errors.h"
#include "core/format/amount_in_words.h"
#include "core/format/formats.h"
#include "core/format/issuer_lines.h"
#include "core/format/pix_payload.h"
#include "core/input/brazilian_masks.h"
#include "core/pdf/pdf_flow.h"
#include "core/pdf/pdf_pix.h"
#include "core/pdf/pdf_qr_code.h"
#include "core/platform/background_job.h"
#include "features/promissory_notes/data/promissory_notes_repository.h"
#include "features/promissory_notes/domain/promissory_note_rules.h"

#include <QCoroFuture>
#include <QPainter>
#include <QStringList>

namespace {

const QColor kStripRule(97, 97, 97);
const QColor kPanelFill(238, 238, 238);

// Full layout: one block at the top of each page.
const QMarginsF kFullMargins(28, 22, 28, 22);
constexpr qreal kFullBlockHeight = 255;
// Compact layout: up to three blocks sharing the page.
const QMarginsF kBatchMargins(22, 22, 22, 22);
constexpr qreal kBatchGap = 8;
constexpr int kPerBatchPage = 3;

// Roboto 12, black, in lines of 1.2 times the size: the font's own spacing (about 1.4) would not let
// the full layout's lines fit its 255 pt block.
const PdfTextStyle kBase = PdfTextStyle().withLineHeight(1.2);
const PdfTextStyle kSmall = kBase.withSize(8.5);

// The full layout's line limits, loosest first: the notes and the reference give way first, then
// the issuer's name and address, then the place and the payee. The address and the notes never
// take more than two lines.
const PromissoryNotePdfService::BodyLimits kBodyLimits[] = {
    {2, 2, 2, 2, 2, 2},
    {1, 1, 2, 2, 2, 2},
    {1, 1, 1, 1, 2, 2},
    {1, 1, 1, 1, 1, 1},
};

// Texts joined by `separator`, leaving out the empty ones (blank ones too with `skipBlank`).
QString joined(const QStringList &parts, const QString &separator, bool skipBlank)
{
    QStringList kept;
    for (const QString &part : parts) {
        if (!(skipBlank ? part.trimmed().isEmpty() : part.isEmpty()))
            kept << part;
    }
    return kept.join(separator);
}

// A framed box of a fixed width: 1 pt border rounded by 4, padding 7, bold text centred.
PdfElementPtr _box(const QString &text)
{
    PdfBoxStyle style;
    style.borderWidth = 1;
    style.radius = 4;
    style.padding = QMarginsF(7, 7, 7, 7);
    return Pdf::box(Pdf::text(text, kBase.withBold().withAlignment(Qt::AlignHCenter)), style);
}

// A ruled line: 8.5 pt text with 4 pt above and below and a 0.5 pt rule along its bottom edge.
PdfElementPtr _line(const QString &text, bool bold = false, int maxLines = 0)
{
    PdfBoxStyle style;
    style.borderWidth = 0.5;
    style.borders = Qt::BottomEdge;
    style.padding = QMarginsF(0, 4, 0, 4);
    return Pdf::box(Pdf::text(text, kSmall.withBold(bold).withMaxLines(maxLines)), style);
}

// A block of the page: its content inside a black frame, held to `height`. The padding keeps the
// content off the frame's line, which lies inside the box.
PdfElementPtr framed(PdfElementPtr content, qreal borderWidth, qreal padding, qreal height)
{
    PdfBoxStyle style;
    style.borderWidth = borderWidth;
    style.padding = QMarginsF(padding, padding, padding, padding);
    return Pdf::sized(Pdf::box(std::move(content), style), -1, height);
}

// A signature line with its caption under it, centred in a column of `width`.
PdfElementPtr signature(qreal gapAbove, qreal ruleThickness, qreal captionSize)
{
    auto column = Pdf::column();
    column->addGap(gapAbove);
    column->add(Pdf::rule(ruleThickness, Qt::black, ruleThickness));
    column->add(Pdf::text(QStringLiteral("Assinatura do cliente/emitente"),
        kBase.withSize(captionSize).withAlignment(Qt::AlignHCenter)));
    return column;
}

// The paid mark, printed centred over a paid instalment's block: "PAGA em dd/MM/yyyy" in large green capitals
// in a frame, see-through enough for the promise under it to stay readable.
PdfElementPtr paidMark(const NotaPromissoriaParcela &installment)
{
    const QColor green(22, 131, 93);
    PdfBoxStyle style;
    style.borderWidth = 3;
    style.borderColor = green;
    style.radius = 6;
    style.padding = QMarginsF(16, 6, 16, 6);
    QString text = QStringLiteral("PAGA");
    if (installment.pagoEm)
        text += QStringLiteral(" em ") + Formats::date(*installment.pagoEm);
    return std::make_shared<PdfOpacity>(
        Pdf::box(Pdf::text(text, kBase.withSize(30).withBold().withColor(green)), style), 0.6);
}

// Versions of one content, from the fullest to the most cut, in a space of fixed height: paints the
// first that fits (the last one whatever its height). The full layout's block is 255 pt tall, and
// the longest names, addresses and notes together do not fit it: they give up lines instead of
// running past the frame.
class FirstFitting : public PdfElement
{
public:
    explicit FirstFitting(std::vector<PdfElementPtr> versions)
        : m_versions(std::move(versions))
    { }
    qreal naturalWidth(QPaintDevice *device) const override
    {
        return m_versions.front()->naturalWidth(device);
    }
    qreal height(QPaintDevice *device, qreal width) const override
    {
        return m_versions.back()->height(device, width);
    }
    void paint(QPainter &painter, const QRectF &rect) const override
    {
        for (const PdfElementPtr &version : m_versions) {
            if (version == m_versions.back()
                || version->height(painter.device(), rect.width()) <= rect.height()) {
                version->paint(painter, rect);
                return;
            }
        }
    }

private:
    std::vector<PdfElementPtr> m_versions;
};

// The client's CPF/CNPJ as the window masks it; empty when it has none.
QString clientDocument(const Cliente &client)
{
    return BrazilianMasks::document(client.documento.value_or(QString()).trimmed());
}

bool cancelled(const NotasPromissoria &note)
{
    return note.status == QLatin1String("cancelada");
}

// The company that receives the payments in one text: its name, then its CPF/CNPJ, address,
// telephone and e-mail. Empty without a company row.
QString payeeLine(const std::optional<Empresa> &company)
{
    if (!company)
        return {};
    const QString fantasy = company->nomeFantasia.value_or(QString()).trimmed();
    QStringList parts{fantasy.isEmpty() ? company->razaoSocial : fantasy};
    const QString details = IssuerLines::of(company).oneLine();
    if (!details.isEmpty())
        parts << details;
    return parts.join(QStringLiteral(" · "));
}

const QColor kPayeeGrey(0x61, 0x61, 0x61);

QString amountInCapitals(qint64 cents)
{
    return markedReceiptAmount(cents).toUpper();
}

// "***1.200,00***": the money format without its symbol.
QString starredValue(qint64 cents)
{
    QString value = Formats::money(cents);
    value.replace(value.indexOf(QStringLiteral("R$")), 2, QString());
    return QStringLiteral("***") + value.trimmed() + QStringLiteral("***");
}

} // namespace

PromissoryNotePdfService::PromissoryNotePdfService(AppDatabase &database, QObject *parent)
    : QObject(parent)
    , m_database(database)
{ }

PromissoryNotePdfService::Content PromissoryNotePdfService::_read(
    Connection &connection, const QList<qint64> &noteIds)
{
    Content content;
    // The first company row, whatever its excluido_em, as the notes take their payee from it.
    auto companies = connection.select<Empresa>({}, {}, QStringLiteral("id LIMIT 1"));
    if (!companies.empty())
        content.company = std::move(companies.front());
    content.preferences = RepositorySupport::firstActive<ConfiguracoesDocumento>(connection);
    content.notes.reserve(size_t(noteIds.size()));
    for (const qint64 id : noteIds) {
        auto notes = connection.select<NotasPromissoria>(QStringLiteral("id = ?"), {id});
        if (notes.empty())
            throw StateException(QStringLiteral("Nota promissória não encontrada."));
        Note note;
        note.note = std::move(notes.front());
        note.client = RepositorySupport::requireClient(connection, note.note.clienteId);
        note.installments = PromissoryNotesRepository::installmentsOf(connection, id);
        content.notes.push_back(std::move(note));
    }
    return content;
}

QCoro::Task<QByteArray> PromissoryNotePdfService::_render(QList<qint64> noteIds, bool batch)
{
    QFuture<Content> reading
        = m_database.run([noteIds](Connection &connection) { return _read(connection, noteIds); });
    Content content = co_await reading;
    QFuture<QByteArray> layout = runInBackground(
        [batch, read = std::move(content)] { return batch ? renderBatch(read) : renderFull(read); });
    QByteArray bytes = co_await layout;
    co_return bytes;
}

QCoro::Task<QByteArray> PromissoryNotePdfService::generate(qint64 noteId)
{
    return _render({noteId}, false);
}

QCoro::Task<QByteArray> PromissoryNotePdfService::generateBatch(const QList<qint64> &noteIds)
{
    if (noteIds.isEmpty())
        throw FormatException(QStringLiteral("Selecione ao menos uma promissória."));
    QCoro::Task<QByteArray> rendering = _render(noteIds, true);
    QByteArray bytes = co_await std::move(rendering);
    co_return bytes;
}

QCoro::Task<PdfFile> PromissoryNotePdfService::share(qint64 noteId, qint64 number)
{
    QCoro::Task<QByteArray> generating = generate(noteId);
    QByteArray bytes = co_await std::move(generating);
    co_return PdfFile{Formats::promissoryNoteFileName(number), std::move(bytes)};
}

QString PromissoryNotePdfService::_clientAddress(const Cliente &client)
{
    const QString street = joined(
        {client.endereco.value_or(QString()), client.numero.value_or(QString())}, QStringLiteral(", "), true);
    return joined(
        {street, client.bairro.value_or(QString()), client.cidade.value_or(QString()),
            client.uf.value_or(QString()), BrazilianMasks::postalCode(client.cep.value_or(QString()))},
        QStringLiteral(" - "), true);
}

QString PromissoryNotePdfService::_place(const Cliente &client, const std::optional<Empresa> &company)
{
    const QString own = joined(
        {client.cidade.value_or(QString()), client.uf.value_or(QString())}, QStringLiteral(" - "), false);
    if (!own.isEmpty() || !company)
        return own;
    return joined(
        {company->cidade.value_or(QString()), company->uf.value_or(QString())}, QStringLiteral(" - "), false);
}

PdfElementPtr PromissoryNotePdfService::_page(
    const Note &item, const NotaPromissoriaParcela &installment, const std::optional<Empresa> &company)
{
    // From the fullest version of the body to the most cut; the block paints the first that fits.
    std::vector<PdfElementPtr> bodies;
    for (const BodyLimits &limits : kBodyLimits)
        bodies.push_back(_pageBody(item, installment, company, limits));

    auto strip = std::make_shared<PdfRotated>(
        Pdf::text(QStringLiteral("BRASIL"), kBase.withSize(8).withBold().withAlignment(Qt::AlignHCenter)),
        PdfRotated::Clockwise);
    auto block = Pdf::row(0, PdfRow::Stretch);
    block->add(strip, PdfSpan::fixed(28));
    block->add(std::make_shared<PdfRule>(0.6, kStripRule, 0.6, Qt::Vertical), PdfSpan::fixed(0.6));
    block->add(std::make_shared<FirstFitting>(std::move(bodies)), PdfSpan::fill());
    PdfElementPtr page = framed(block, 0.8, 0.8, kFullBlockHeight);
    if (installment.status == PromissoryNoteRules::paidInstallment)
        page = std::make_shared<PdfOverlaid>(std::move(page), paidMark(installment), PdfOverlaid::Centered);
    return page;
}

PdfElementPtr PromissoryNotePdfService::_pageBody(const Note &item, const NotaPromissoriaParcela &installment,
    const std::optional<Empresa> &company, const BodyLimits &limits)
{
    const NotasPromissoria &note = item.note;
    const Cliente &client = item.client;
    const QString number = Formats::paddedNumber(note.numero);
    const PromissoryNoteText texts = PromissoryNoteText::decode(note.observacoes.value_or(QString()));
    const QString place = _place(client, company);

    auto body = Pdf::column();
    body->add(Pdf::text(QStringLiteral("Vencimento, ") + Formats::date(installment.vencimento), kSmall));
    body->addGap(5);

    auto title = Pdf::row(0, PdfRow::Center);
    title->add(Pdf::text(QStringLiteral("NOTA PROMISSÓRIA"), kBase.withSize(14).withBold()), PdfSpan::fill());
    title->add(_box(QStringLiteral("Nº ") + number), PdfSpan::fixed(92));
    title->add(Pdf::gap(0), PdfSpan::fixed(8));
    title->add(_box(starredValue(installment.valorCentavos)), PdfSpan::fixed(120));
    body->add(title);
    body->addGap(5);

    body->add(_line(QStringLiteral("Aos ") + Formats::longDate(installment.vencimento)));
    QString payee = QStringLiteral("pagarei por esta única via de NOTA PROMISSÓRIA a ") + note.beneficiario;
    if (company && company->documento)
        payee += QStringLiteral(" - CPF/CNPJ ") + BrazilianMasks::document(*company->documento);
    body->add(_line(payee + QLatin1Char('.'), true, limits.payee));

    PdfBoxStyle panel;
    panel.fill = kPanelFill;
    panel.radius = 4;
    panel.padding = QMarginsF(7, 7, 7, 7);
    body->addGap(5);
    // The amount in words is never cut.
    body->add(Pdf::box(
        Pdf::text(QStringLiteral("Ou à sua ordem a quantia de ") + amountInCapitals(installment.valorCentavos)
                + QStringLiteral(" em moeda corrente deste País."),
            kSmall),
        panel));
    body->addGap(5);
    if (!texts.reference.isEmpty())
        body->add(Pdf::text(
            QStringLiteral("Referente a: ") + texts.reference, kSmall.withMaxLines(limits.reference)));
    body->addGap(7);

    auto issuer = Pdf::column();
    // A label with nothing after it is left out.
    if (!place.isEmpty())
        issuer->add(Pdf::text(QStringLiteral("Pagável em: ") + place, kSmall.withMaxLines(limits.place)));
    issuer->add(Pdf::text(QStringLiteral("EMITENTE: ") + note.emitente, kSmall.withMaxLines(limits.issuer)));
    if (const QString document = clientDocument(client); !document.isEmpty())
        issuer->add(Pdf::text(QStringLiteral("CPF/CNPJ: ") + document, kSmall));
    if (const QString address = _clientAddress(client); !address.isEmpty())
        issuer->add(Pdf::text(QStringLiteral("ENDEREÇO: ") + address, kSmall.withMaxLines(limits.address)));
    issuer->add(Pdf::text(QStringLiteral("Parcela %1/%2 - Código VMR-NP-%3-%1")
                              .arg(installment.numeroParcela)
                              .arg(note.quantidadeParcelas)
                              .arg(number),
        kBase.withSize(7)));
    auto signing = Pdf::column();
    signing->add(Pdf::text(place + QStringLiteral(", ") + Formats::longDatePaddedDay(note.criadoEm),
        kBase.withSize(7.5).withAlignment(Qt::AlignHCenter).withMaxLines(2)));
    signing->add(signature(28, 0.5, 7.5));
    auto bottom = Pdf::row(0, PdfRow::Bottom);
    bottom->add(issuer, PdfSpan::fill());
    bottom->add(Pdf::gap(0), PdfSpan::fixed(14));
    bottom->add(signing, PdfSpan::fixed(190));
    body->add(bottom);
    if (!texts.notes.isEmpty()) {
        body->addGap(5);
        body->add(Pdf::text(
            QStringLiteral("Observações: ") + texts.notes, kBase.withSize(7.5).withMaxLines(limits.notes)));
    }

    PdfBoxStyle padding;
    padding.padding = QMarginsF(12, 12, 12, 12);
    return Pdf::box(body, padding);
}

PdfElementPtr PromissoryNotePdfService::_batchNote(
    const BatchNote &item, const std::optional<Empresa> &company, const QString &pix)
{
    const NotasPromissoria &note = item.note;
    const NotaPromissoriaParcela &installment = item.installment;
    const Cliente &client = item.client;
    const PromissoryNoteText texts = PromissoryNoteText::decode(note.observacoes.value_or(QString()));
    const PdfTextStyle bold = kSmall.withBold();

    auto content = Pdf::column();
    auto title = Pdf::row(0, PdfRow::Center);
    title->add(Pdf::text(QStringLiteral("NOTA PROMISSÓRIA"), kBase.withSize(12).withBold()), PdfSpan::fill());
    title->add(_box(QStringLiteral("Nº ") + Formats::paddedNumber(note.numero)), PdfSpan::fixed(82));
    title->add(Pdf::gap(0), PdfSpan::fixed(6));
    title->add(_box(Formats::money(installment.valorCentavos)), PdfSpan::fixed(95));
    content->add(title);
    content->addGap(4);
    content->add(Pdf::text(QStringLiteral("Parcela %1/%2 - Vencimento: %3")
                               .arg(installment.numeroParcela)
                               .arg(note.quantidadeParcelas)
                               .arg(Formats::date(installment.vencimento)),
        kSmall));
    // Whom the note is paid to and how to reach them, in one small line.
    if (const QString payee = payeeLine(company); !payee.isEmpty())
        content->add(Pdf::text(payee, kBase.withSize(6.5).withColor(kPayeeGrey).withMaxLines(2)));
    content->add(Pdf::rule(1, Qt::black, 6));
    content->add(Pdf::text(QStringLiteral("Aos ") + Formats::longDate(installment.vencimento)
            + QStringLiteral(", pagarei por esta única via de NOTA PROMISSÓRIA a ") + note.beneficiario
            + QLatin1Char('.'),
        bold));
    content->addGap(4);
    content->add(Pdf::text(QStringLiteral("Ou à sua ordem a quantia de ")
            + amountInCapitals(installment.valorCentavos) + QStringLiteral(" em moeda corrente deste País."),
        bold.withAlignment(Qt::AlignHCenter)));
    if (!texts.reference.isEmpty()) {
        content->addGap(4);
        content->add(
            Pdf::text(QStringLiteral("Referente a: ") + texts.reference, kBase.withSize(8).withMaxLines(2)));
    }
    content->addFlexibleSpace();

    // An empty client value is printed as it is; only a missing one falls back on the company's.
    const QString city = client.cidade ? *client.cidade
        : company                      ? company->cidade.value_or(QString())
                                       : QString();
    const QString uf = client.uf ? *client.uf : company ? company->uf.value_or(QString()) : QString();
    const PdfTextStyle small = kBase.withSize(7.5);
    auto issuer = Pdf::column();
    // Long texts stop at two lines, so that the block keeps its height.
    issuer->add(Pdf::text(QStringLiteral("Emitente: ") + note.emitente, small.withMaxLines(2)));
    if (const QString document = clientDocument(client); !document.isEmpty())
        issuer->add(Pdf::text(QStringLiteral("CPF/CNPJ: ") + document, small));
    const QString local = joined({city, uf}, QStringLiteral(" - "), true);
    if (!local.isEmpty())
        issuer->add(Pdf::text(QStringLiteral("Local: ") + local, small.withMaxLines(2)));
    if (!texts.notes.isEmpty())
        issuer->add(Pdf::text(QStringLiteral("Observações: ") + texts.notes, small.withMaxLines(2)));
    auto bottom = Pdf::row(0, PdfRow::Bottom);
    bottom->add(issuer, PdfSpan::fill());
    if (!pix.isEmpty()) {
        // The instalment's own code, small, with its caption: the block keeps its height.
        auto code = Pdf::column(1);
        code->add(std::make_shared<PdfQrCode>(pix.toLatin1(), 62), PdfColumn::Center, 62);
        code->add(
            Pdf::text(QStringLiteral("Pague com Pix"), kBase.withSize(6.5).withAlignment(Qt::AlignHCenter)));
        bottom->add(Pdf::gap(0), PdfSpan::fixed(10));
        bottom->add(code, PdfSpan::fixed(70));
    }
    bottom->add(Pdf::gap(0), PdfSpan::fixed(16));
    bottom->add(signature(25, 1, 7), PdfSpan::fixed(165));
    content->add(bottom);
    return content;
}

QByteArray PromissoryNotePdfService::renderFull(const Content &content)
{
    PdfFlow flow(QPageSize(QPageSize::A4), kFullMargins);
    // Under the block, where the page is free, whom the note is paid to and how to reach them.
    const QString payee = payeeLine(content.company);
    // One page per instalment: a page of a cancelled note carries the stamp.
    std::vector<bool> stamped;
    for (const Note &note : content.notes) {
        for (const NotaPromissoriaParcela &installment : note.installments) {
            flow.addPageBreak();
            flow.add(_page(note, installment, content.company));
            if (!payee.isEmpty()) {
                flow.add(Pdf::gap(6));
                flow.add(Pdf::text(payee, kBase.withSize(7.5).withColor(kPayeeGrey).withMaxLines(3)));
            }
            stamped.push_back(cancelled(note.note));
            const QString pix = pixPayload(content, note.note, installment);
            if (!pix.isEmpty()) {
                flow.add(Pdf::gap(18));
                flow.add(PdfPix::block(pix, installment.valorCentavos, 110));
            }
        }
    }
    const PdfElementPtr stamp = Pdf::stamp(QStringLiteral("CANCELADA"));
    flow.setOverlay([stamped, stamp](int page, int) -> PdfElementPtr {
        return size_t(page) <= stamped.size() && stamped[size_t(page - 1)] ? stamp : nullptr;
    });
    return flow.render();
}

QString PromissoryNotePdfService::pixPayload(
    const Content &content, const NotasPromissoria &note, const NotaPromissoriaParcela &installment)
{
    if (note.status == QLatin1String("cancelada")
        || installment.status == PromissoryNoteRules::paidInstallment)
        return {};
    return PdfPix::payload(content.company, content.preferences, installment.valorCentavos,
        PixPayload::instalmentTransactionId(note.numero, int(installment.numeroParcela)));
}

QByteArray PromissoryNotePdfService::renderBatch(const Content &content)
{
    std::vector<BatchNote> items;
    for (const Note &note : content.notes) {
        for (const NotaPromissoriaParcela &installment : note.installments)
            items.push_back({note.note, installment, note.client});
    }

    PdfFlow flow(QPageSize(QPageSize::A4), kBatchMargins);
    const qreal pageHeight = flow.contentSize().height();
    const PdfElementPtr stamp = Pdf::stamp(QStringLiteral("CANCELADA"), 60);
    for (size_t first = 0; first < items.size(); first += kPerBatchPage) {
        const size_t count = std::min<size_t>(kPerBatchPage, items.size() - first);
        // The blocks of a page share its height equally; a last page of one or two fills it too.
        const qreal height = (pageHeight - kBatchGap * qreal(count - 1)) / qreal(count);
        auto page = Pdf::column(kBatchGap);
        for (size_t i = first; i < first + count; ++i) {
            PdfElementPtr block = framed(_batchNote(items[i], content.company,
                                             pixPayload(content, items[i].note, items[i].installment)),
                0.7, 10, height);
            if (items[i].installment.status == PromissoryNoteRules::paidInstallment)
                block = std::make_shared<PdfOverlaid>(
                    std::move(block), paidMark(items[i].installment), PdfOverlaid::Centered);
            if (cancelled(items[i].note))
                block = std::make_shared<PdfOverlaid>(block, stamp);
            page->add(block);
        }
        flow.addPageBreak();
        flow.add(page);
    }
    return flow.render();
}
