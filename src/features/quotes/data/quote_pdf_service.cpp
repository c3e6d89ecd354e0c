/*
 * Prints a stored quote as an A4 PDF and supplies its Pix text. Both start with _read, which
 * gathers the quote, its items, the issuer and the preferences in one database job. generate then
 * passes that content to render in a background job, and share adds a file name to the bytes.
 * pixText and render both ask pixPayload, so the copied text and the printed block follow the same
 * conditions.
 */
#include "features/quotes/data/quote_pdf_service.h"

#include "core/database/connection.h"
#include "core/database/repository_support.h"
#include "core/errors.h"
#include "core/format/formats.h"
#include "core/format/issuer_lines.h"
#include "core/format/pix_payload.h"
#include "core/input/brazilian_masks.h"
#include "core/pdf/pdf_flow.h"
#include "core/pdf/pdf_pix.h"
#include "core/platform/background_job.h"
#include "features/clients/domain/client_snapshot.h"
#include "features/quotes/domain/quote_draft.h"

#include <QCoroFuture>

namespace {

// What differs between the quote models: the colour and size of the issuer's name, and the fill
// and text colour of the item table's header. The rest of the layout is common to them.
struct Model
{
    QColor accent;
    qreal issuerSize;
    QColor tableHeaderFill;
    QColor tableHeaderText;
};

// "moderno" and "minimalista" by name; "classico" and anything unknown as the classic model.
Model modelNamed(const QString &name)
{
    if (name == QLatin1String("moderno"))
        return {QColor(0x00, 0x79, 0x6B), 21, QColor(0x00, 0x79, 0x6B), Qt::white};
    // White fill under black text: this model's table header shows no coloured band.
    if (name == QLatin1String("minimalista"))
        return {QColor(0x42, 0x42, 0x42), 18, Qt::white, Qt::black};
    return {QColor(0x0D, 0x47, 0xA1), 18, QColor(0x0D, 0x47, 0xA1), Qt::white};
}

const QColor kGreyText(0x61, 0x61, 0x61);
const QColor kClientBoxFill(0xF5, 0xF5, 0xF5);

// Text made only of spaces counts as missing. The text itself is not changed, so callers that
// print it still print it untrimmed.
bool present(const std::optional<QString> &text)
{
    return text && !text->trimmed().isEmpty();
}

// A discount or surcharge as it was set: "5,50%" for a percentage (hundredths), otherwise money.
QString settingText(qint64 value, const QString &kind)
{
    if (kind == QLatin1String("percentual"))
        return QuoteFormText::_adjustmentText(value) + QLatin1Char('%');
    return Formats::money(value);
}

// A line of the totals block: label on the left, value on the right, 3 pt above and below.
PdfElementPtr totalsLine(const QString &label, const QString &value, const PdfTextStyle &labelStyle,
    const PdfTextStyle &valueStyle)
{
    auto row = Pdf::row(8, PdfRow::Center);
    // The label takes the width left over by the value, which puts the values of all lines against
    // the same right edge.
    row->add(Pdf::text(label, labelStyle), PdfSpan::fill());
    row->add(Pdf::text(value, valueStyle.withAlignment(Qt::AlignRight)), PdfSpan::content());
    PdfBoxStyle box;
    box.padding = QMarginsF(0, 3, 0, 3);
    return Pdf::box(row, box);
}

} // namespace

QuotePdfService::QuotePdfService(AppDatabase &database, QObject *parent)
    : QObject(parent)
    , m_database(database)
{ }

// Works on the connection it is given and touches no member, so it can run inside the database
// job. A quote without items, company or preferences is still read; only a missing quote throws.
QuotePdfService::Content QuotePdfService::_read(Connection &connection, qint64 id)
{
    auto quotes = connection.select<Orcamento>(QStringLiteral("id = ?"), {id});
    // Must come before front(), which is undefined on an empty result.
    if (quotes.empty())
        throw StateException(QStringLiteral("Orçamento não encontrado."));
    Content content;
    content.quote = std::move(quotes.front());
    // Items marked as deleted are left out. The id settles ties: two items with the same ordem
    // print in ascending id order every time.
    content.items
        = connection.select<OrcamentoIten>(QStringLiteral("orcamento_id = ? AND excluido_em IS NULL"), {id},
            QStringLiteral("ordem ASC, id ASC"));
    content.company = RepositorySupport::firstActive<Empresa>(connection);
    content.preferences = RepositorySupport::firstActive<ConfiguracoesDocumento>(connection);
    return content;
}

QCoro::Task<QByteArray> QuotePdfService::generate(qint64 id)
{
    QFuture<Content> reading = m_database.run([id](Connection &connection) { return _read(connection, id); });
    Content content = co_await reading;
    // The content is moved into the job, which then owns all it reads. Nothing after the first
    // co_await uses the service's members.
    QFuture<QByteArray> layout = runInBackground([read = std::move(content)] { return render(read); });
    QByteArray bytes = co_await layout;
    co_return bytes;
}

QCoro::Task<QString> QuotePdfService::pixText(qint64 id)
{
    QFuture<Content> reading = m_database.run([id](Connection &connection) { return _read(connection, id); });
    const Content content = co_await reading;
    // Recomputed from fresh data on each call, so an edit to the quote, the Pix key or the
    // settings counts at once.
    const QString payload = pixPayload(content);
    if (!payload.isEmpty())
        co_return payload;
    // Why there is none, in the order the user can act on.
    if (content.quote.status == QLatin1String("cancelado"))
        throw StateException(QStringLiteral("Um orçamento cancelado não recebe pagamento por Pix."));
    if (content.quote.totalCentavos <= 0)
        throw StateException(QStringLiteral("O orçamento não tem valor a pagar."));
    if (!content.company || !content.company->chavePix)
        throw StateException(
            QStringLiteral("Cadastre a chave Pix em Minha empresa para copiar o Pix copia e cola."));
    // Reached by elimination, once the quote's status, its total and the existence of a key have
    // been ruled out. A new reason for an empty payload needs its own test above, or it would be
    // reported with this message.
    throw StateException(
        QStringLiteral("O Pix está desligado: ative \"Mostrar Pix nos documentos\" nas configurações."));
}

// The number only names the file; the quote is found by its id. A failure in generate passes
// through to the caller.
QCoro::Task<PdfFile> QuotePdfService::share(qint64 id, qint64 number)
{
    QCoro::Task<QByteArray> generating = generate(id);
    QByteArray bytes = co_await std::move(generating);
    co_return PdfFile{Formats::quoteShareFileName(number), std::move(bytes)};
}

// An empty result means that no Pix is offered. Cancelled quotes and totals of zero or less stop
// here, while a refused quote goes on; after that, PdfPix::payload decides from the company and
// the preferences. The amount is the stored total, and the transaction id comes from the quote's
// number rather than its database id.
QString QuotePdfService::pixPayload(const Content &content)
{
    if (content.quote.status == QLatin1String("cancelado") || content.quote.totalCentavos <= 0)
        return {};
    return PdfPix::payload(content.company, content.preferences, content.quote.totalCentavos,
        PixPayload::quoteTransactionId(content.quote.numero));
}

// Works from the content alone, apart from the image files it loads, and can therefore run away
// from the service. The order of the flow.add calls is the order on paper. Each optional section
// adds its own gap first, so a section left out leaves no empty space behind.
QByteArray QuotePdfService::render(const Content &content)
{
    const Orcamento &quote = content.quote;
    const std::optional<Empresa> &company = content.company;
    const std::optional<ConfiguracoesDocumento> &preferences = content.preferences;

    // Without a preferences row every flag counts as set.
    const bool showLogo = !preferences || preferences->mostrarLogomarca;
    const bool showSignature = !preferences || preferences->mostrarAssinatura;
    const bool showDocument = !preferences || preferences->mostrarDocumento;
    const bool showPhone = !preferences || preferences->mostrarTelefone;
    const bool showAddress = !preferences || preferences->mostrarEndereco;
    const Model model = modelNamed(preferences ? preferences->modeloOrcamento : QStringLiteral("classico"));

    std::optional<QImage> logo;
    // The logo needs the flag, a company row and a path that is not blank. The order matters:
    // `company` has to be tested before it is dereferenced.
    if (showLogo && company && present(company->logotipoPath))
        logo = PdfImage::loadFile(*company->logotipoPath);
    std::optional<QImage> signature;
    if (showSignature && company && present(company->assinaturaPath))
        signature = PdfImage::loadFile(*company->assinaturaPath);

    QString issuer = QStringLiteral("Velmora");
    // The trade name wins unless it is blank, then the legal name is used. The fixed name above
    // remains only when there is no company row.
    if (company)
        issuer = present(company->nomeFantasia) ? company->nomeFantasia->trimmed() : company->razaoSocial;
    // Only the document flag is passed on: the telephone and address flags below govern the
    // client's lines, not the issuer's.
    const IssuerLines issuerLines = IssuerLines::of(company, showDocument);

    const PdfTextStyle normal;
    const PdfTextStyle bold = normal.withBold();
    const PdfTextStyle small = normal.withSize(9).withColor(kGreyText);

    PdfFlow flow(QPageSize(QPageSize::A4), QMarginsF(36, 36, 36, 36));
    // The same header on every page: built once, so that the logo is scaled and embedded once.
    auto header = Pdf::column();
    auto top = Pdf::row(0, PdfRow::Center);
    if (logo) {
        // The page is 595 pt wide and the margins leave 523. Logo and gap take 72 + 12, so the
        // name has 439 pt, or the full 523 without a logo.
        top->add(Pdf::image(*logo, QSizeF(72, 48), Qt::AlignLeft | Qt::AlignVCenter), PdfSpan::fixed(72));
        top->add(Pdf::gap(0), PdfSpan::fixed(12));
    }
    // Two lines at most: the header repeats on every page.
    top->add(Pdf::text(issuer, bold.withSize(model.issuerSize).withColor(model.accent).withMaxLines(2)),
        PdfSpan::fill());
    header->add(top);
    if (!issuerLines.document.isEmpty())
        header->add(Pdf::text(issuerLines.document, normal));
    // Where to find the issuer, in smaller type: the address, then telephone and e-mail together.
    const PdfTextStyle contact = normal.withSize(10).withColor(kGreyText).withMaxLines(2);
    if (!issuerLines.address.isEmpty())
        header->add(Pdf::text(issuerLines.address, contact));
    // The first two fields are left empty so that only telephone and e-mail are joined; document
    // and address have their own lines above.
    const QStringList reach = IssuerLines{{}, {}, issuerLines.phone, issuerLines.email}.lines();
    if (!reach.isEmpty())
        header->add(Pdf::text(reach.join(QStringLiteral(" · ")), contact));
    header->add(Pdf::rule());
    flow.setHeader([header](int, int) -> PdfElementPtr { return header; });
    // Unlike the header, the footer is built anew for each page, because its text carries the page
    // number.
    flow.setFooter([small](int page, int pageCount) -> PdfElementPtr {
        auto footer = Pdf::column();
        footer->addGap(8);
        footer->add(Pdf::text(PdfFlow::pageLabel(page, pageCount), small.withAlignment(Qt::AlignRight)));
        return footer;
    });
    // A cancelled quote is marked across every page; a refused one, more lightly.
    if (quote.status == QLatin1String("cancelado") || quote.status == QLatin1String("recusado")) {
        const bool cancelled = quote.status == QLatin1String("cancelado");
        // Built once and captured by value, so every page draws the same element.
        const PdfElementPtr stamp = cancelled ? Pdf::stamp(QStringLiteral("CANCELADO"))
                                              : Pdf::stamp(QStringLiteral("RECUSADO"), 54);
        flow.setOverlay([stamp](int, int) { return stamp; });
    }

    // Number and dates.
    auto dates = Pdf::column();
    dates->add(
        Pdf::text(QStringLiteral("Emissão: ") + Formats::date(quote.dataEmissao), normal), PdfColumn::Right);
    dates->add(Pdf::text(QStringLiteral("Validade: ") + Formats::date(quote.dataValidade), normal),
        PdfColumn::Right);
    auto title = Pdf::row(12, PdfRow::Center);
    title->add(
        Pdf::text(QStringLiteral("ORÇAMENTO Nº %1").arg(quote.numero), bold.withSize(20)), PdfSpan::fill());
    title->add(dates, PdfSpan::content());
    flow.add(title);
    flow.add(Pdf::gap(20));

    // Client.
    auto client = Pdf::column();
    client->add(Pdf::text(QStringLiteral("CLIENTE"), bold));
    // A missing client name prints as empty text; the lines after it appear only when they have
    // something to show.
    client->add(Pdf::text(quote.clienteNome.value_or(QString()), normal));
    if (showDocument && present(quote.clienteDocumento))
        client->add(Pdf::text(
            QStringLiteral("CPF/CNPJ: ") + BrazilianMasks::document(*quote.clienteDocumento), normal));
    if (showPhone && present(quote.clienteContato))
        client->add(
            Pdf::text(QStringLiteral("Contato: ") + BrazilianMasks::contact(*quote.clienteContato), normal));
    if (showAddress && present(quote.clienteEndereco))
        client->add(Pdf::text(ClientSnapshot::printedAddress(*quote.clienteEndereco), normal));
    PdfBoxStyle clientBox;
    clientBox.padding = QMarginsF(12, 12, 12, 12);
    clientBox.fill = kClientBoxFill;
    clientBox.radius = 4;
    flow.add(Pdf::box(client, clientBox));
    flow.add(Pdf::gap(20));

    // Items.
    auto table = std::make_shared<PdfTable>(
        std::vector<PdfSpan>{PdfSpan::fill(), PdfSpan::content(), PdfSpan::content(), PdfSpan::content()});
    const PdfTextStyle headerStyle = bold.withColor(model.tableHeaderText);
    const PdfTextStyle right = normal.withAlignment(Qt::AlignRight);
    // Four cells for the four column widths given above; rows added below must keep the same count
    // and order. The description fills whatever width the three figures leave.
    table->setHeader({Pdf::text(QStringLiteral("Descrição"), headerStyle.withAlignment(Qt::AlignHCenter)),
                         Pdf::text(QStringLiteral("Qtd."), headerStyle.withAlignment(Qt::AlignRight)),
                         Pdf::text(QStringLiteral("Valor unit."), headerStyle.withAlignment(Qt::AlignRight)),
                         Pdf::text(QStringLiteral("Total"), headerStyle.withAlignment(Qt::AlignRight))},
        model.tableHeaderFill);
    for (const OrcamentoIten &item : content.items) {
        // The item's total is printed as stored, not multiplied here from quantity and unit price.
        table->addRow({Pdf::text(item.descricao, normal),
            Pdf::text(QuoteFormText::_quantity(item.quantidadeMilesimos), right),
            Pdf::text(Formats::money(item.valorUnitarioCentavos), right),
            Pdf::text(Formats::money(item.totalCentavos), right)});
    }
    flow.add(table);
    flow.add(Pdf::gap(16));

    // Totals: the discount and surcharge lines show the setting, not the amount.
    auto totals = Pdf::column();
    totals->add(
        totalsLine(QStringLiteral("Subtotal"), Formats::money(quote.subtotalCentavos), normal, normal));
    // A discount of zero gets no line. A percentage stored as 550 prints as "- 5,50%"; any other
    // kind is printed as money after the same sign.
    if (quote.descontoValor >= 1)
        totals->add(totalsLine(QStringLiteral("Desconto"),
            QStringLiteral("- ") + settingText(quote.descontoValor, quote.descontoTipo), normal, normal));
    if (quote.acrescimoValor > 0)
        totals->add(totalsLine(QStringLiteral("Acréscimo"),
            settingText(quote.acrescimoValor, quote.acrescimoTipo), normal, normal));
    totals->add(Pdf::rule());
    // The stored total, not a sum made here. The Pix payload uses the same field, so the paper and
    // the payment ask for the same amount.
    totals->add(
        totalsLine(QStringLiteral("TOTAL"), Formats::money(quote.totalCentavos), bold, bold.withSize(14)));
    auto totalsPlacement = Pdf::column();
    // A block 230 pt wide at the right margin, which leaves 293 of the 523 pt empty on its left.
    totalsPlacement->add(totals, PdfColumn::Right, 230);
    // "TOTAL" never opens a page apart from the lines it sums.
    flow.add(Pdf::keepTogether(totalsPlacement));

    // Pix, for the total.
    const QString pix = pixPayload(content);
    if (!pix.isEmpty()) {
        flow.add(Pdf::gap(18));
        flow.add(PdfPix::block(pix, quote.totalCentavos));
    }

    // Payment.
    if (present(quote.formaPagamento) || present(quote.condicaoPagamento)) {
        flow.add(Pdf::gap(20));
        auto payment = Pdf::column();
        // Keeps the heading with the line after it, so that it is not left alone at the foot of a
        // page. The outer test guarantees at least one such line.
        payment->setKeepFirstWithNext();
        payment->add(Pdf::text(QStringLiteral("PAGAMENTO"), bold));
        if (present(quote.formaPagamento))
            payment->add(Pdf::text(QStringLiteral("Forma: ") + *quote.formaPagamento, normal));
        if (present(quote.condicaoPagamento))
            payment->add(Pdf::text(QStringLiteral("Condição: ") + *quote.condicaoPagamento, normal));
        flow.add(payment);
    }

    // Observations.
    if (present(quote.observacoes)) {
        flow.add(Pdf::gap(16));
        auto observations = Pdf::column();
        // Only the heading is tied to what follows. Long observations may still run on to the next
        // page, which keepTogether would work against.
        observations->setKeepFirstWithNext();
        observations->add(Pdf::text(QStringLiteral("OBSERVAÇÕES"), bold));
        observations->add(Pdf::text(*quote.observacoes, normal));
        flow.add(observations);
    }

    // Signature, at the right margin.
    if (signature) {
        flow.add(Pdf::gap(28));
        auto group = Pdf::column();
        // The image area is 180 pt wide, centred in a group of 220, which leaves 20 pt on each
        // side above the line.
        group->add(Pdf::image(*signature, QSizeF(180, 58)), PdfColumn::Center, 180);
        PdfBoxStyle line;
        line.borderWidth = 1;
        // Only the top border is drawn: it is the signing line, with the issuer's name 4 pt below
        // it.
        line.borders = Qt::TopEdge;
        line.padding = QMarginsF(0, 4, 0, 0);
        group->add(Pdf::box(Pdf::text(issuer, normal.withAlignment(Qt::AlignHCenter)), line),
            PdfColumn::Center, 220);
        auto placement = Pdf::column();
        placement->add(group, PdfColumn::Right, 220);
        // The name line belongs under its signature.
        flow.add(Pdf::keepTogether(placement));
    }

    // Standard text.
    if (preferences && present(preferences->textoPadrao)) {
        flow.add(Pdf::gap(18));
        auto standard = Pdf::column();
        standard->setKeepFirstWithNext();
        standard->add(Pdf::rule());
        standard->add(Pdf::text(*preferences->textoPadrao, small.withAlignment(Qt::AlignHCenter)));
        flow.add(standard);
    }

    // Everything above only describes the document; the PDF bytes come from this call, so header,
    // footer and overlay must be set before it.
    return flow.render();
}
