/*
 * Turns one stored receipt into PDF bytes in two stages: a database job reads the receipt, the
 * company and the preferences, then a background job lays them out. render first resolves all
 * three into Facts, applying the show flags and the fallbacks, so the layout functions need no
 * database types. The chosen layout is then built with smaller and smaller Type attempts until it
 * fits the page height. share adds only a file name to what generate returns.
 */
#include "features/receipts/data/receipt_pdf_service.h"

#include "core/database/connection.h"
#include "core/database/repository_support.h"
#include "core/errors.h"
#include "core/format/amount_in_words.h"
#include "core/format/formats.h"
#include "core/format/issuer_lines.h"
#include "core/input/brazilian_masks.h"
#include "core/pdf/pdf_flow.h"
#include "core/platform/background_job.h"
#include "features/clients/domain/client_snapshot.h"

#include <QCoroFuture>
#include <array>

namespace {

const QColor kGreyText(0x61, 0x61, 0x61);
const QColor kRuleGrey(0x75, 0x75, 0x75);
const QColor kFrameGrey(0x61, 0x61, 0x61);

// The type of the texts whose length the user decides (names, address, description, observations).
// A receipt stays on one page: when the texts do not fit, the page is laid out again in smaller
// type, and in the end, in the smallest type, the long texts are cut to fewer and fewer lines with an
// ellipsis.
struct Type
{
    // Applies to texts styled through body() and small(), and to the compact layout's issuer line.
    // Titles, framed boxes, signature and footer keep their sizes on every attempt.
    qreal scale = 1;
    int maxLines = 0; // 0: as many lines as the text needs

    static constexpr int steps = 11; // 100 % down to 50 % of the designed sizes, by 5 %
    // Used only at the smallest scale, one limit per attempt, from mild to severe. The order
    // matters because the first attempt that fits is the one kept.
    static constexpr std::array<int, 8> lineLimits = {80, 60, 45, 30, 20, 12, 6, 3};
    // 11 sizes plus 8 line limits make 19 attempts, with indexes 0 to 18.
    static constexpr int attempts = steps + int(lineLimits.size());

    // Index 3 gives scale 0.85, so 12 pt body text becomes 10.2 pt, with no line limit. Index 10
    // is the last pure size step, at 0.5. Index 11 stays at 0.5 and allows 80 lines per text, and
    // index 18 allows 3.
    static Type attempt(int index)
    {
        if (index < steps)
            return {1 - 0.05 * index, 0};
        // The std::min keeps an index past 18 on the last limit instead of reading beyond the
        // array.
        return {1 - 0.05 * (steps - 1), lineLimits[size_t(std::min(index - steps, attempts - steps - 1))]};
    }

    PdfTextStyle body() const { return PdfTextStyle().withSize(12 * scale).withMaxLines(maxLines); }
    PdfTextStyle small() const { return PdfTextStyle().withSize(9 * scale).withMaxLines(maxLines); }
};

// Everything a layout shows, resolved from the rows and the preferences.
struct Facts
{
    // Values other than "classico" and "compacto" get the layout and margins of "tressa".
    QString model;
    bool showDocument = true;
    bool showAddress = true;
    // Absent when the preferences hide it, there is no company, or the path is blank. The layouts
    // then also leave out the space reserved for it.
    std::optional<QImage> logo;
    std::optional<QImage> signature;
    QString issuer;
    IssuerLines issuerLines; // document (under the show-document flag), address, telephone, e-mail
    QString number; // "Nº 000012"
    QString amount; // "R$ 123,45"
    QString amountInWords;
    QString clientName;
    QString clientDocument;
    QString clientAddress;
    QString description;
    std::optional<QString> notes; // absent when blank
    QString placeAndDate;
    std::optional<QString> standardText; // absent without preferences or when blank
    QString code;
};

// Null, empty and whitespace-only texts all count as absent. The text itself is not trimmed here,
// so a caller that wants it trimmed has to do that itself.
bool present(const std::optional<QString> &text)
{
    return text && !text->trimmed().isEmpty();
}

PdfBoxStyle roundedFrame(qreal width, const QColor &colour, qreal radius, qreal padding)
{
    PdfBoxStyle style;
    style.borderWidth = width;
    style.borderColor = colour;
    style.radius = radius;
    style.padding = QMarginsF(padding, padding, padding, padding);
    return style;
}

// A box with a 1 pt black border and 4 pt corners around a bold, centred text.
PdfElementPtr framedBox(const QString &text)
{
    const PdfTextStyle bold = PdfTextStyle().withBold().withAlignment(Qt::AlignHCenter);
    return Pdf::box(Pdf::text(text, bold), roundedFrame(1, Qt::black, 4, 7));
}

// A text with 6 pt above and below and a thin grey line along its bottom edge.
PdfElementPtr ruledLine(const QString &text, const PdfTextStyle &style)
{
    PdfBoxStyle box;
    box.padding = QMarginsF(0, 6, 0, 6);
    box.borderWidth = 0.4;
    box.borderColor = kRuleGrey;
    box.borders = Qt::BottomEdge;
    return Pdf::box(Pdf::text(text, style), box);
}

// The signature fitted in 170 x 55 pt over a 210 pt line with the issuer's name under it, 210 pt wide.
constexpr qreal kSignatureWidth = 210;

PdfElementPtr signatureBlock(const Facts &facts)
{
    auto block = Pdf::column();
    // Without an image the block starts directly with the signing line, and the name stays under
    // it.
    if (facts.signature)
        block->add(Pdf::image(*facts.signature, QSizeF(170, 55)), PdfColumn::Center, 170);
    // The signing line is the top border of the box around the name, so the line and the name
    // share one width however short the name is.
    PdfBoxStyle line;
    line.borderWidth = 1;
    line.borders = Qt::TopEdge;
    line.padding = QMarginsF(0, 4, 0, 0);
    block->add(Pdf::box(Pdf::text(facts.issuer, PdfTextStyle().withAlignment(Qt::AlignHCenter)), line),
        PdfColumn::Center, kSignatureWidth);
    return block;
}

// The standard text of the preferences over a rule, then the verification code at the right.
PdfElementPtr footer(const Facts &facts)
{
    const PdfTextStyle grey = PdfTextStyle().withColor(kGreyText);
    auto column = Pdf::column();
    // The rule belongs to the standard text and disappears with it, while the code is printed in
    // either case. Both texts keep their size on every attempt, so a long standard text leaves
    // less height for the texts that can shrink.
    if (facts.standardText) {
        column->addGap(10);
        column->add(Pdf::rule());
        column->add(Pdf::text(*facts.standardText, grey.withSize(8).withAlignment(Qt::AlignHCenter)));
    }
    column->addGap(5);
    column->add(Pdf::text(facts.code, grey.withSize(7).withAlignment(Qt::AlignRight)));
    return column;
}

// "tressa" (logo in the heading row) and "classico" (logo as a watermark behind the body lines).
PdfElementPtr classicLayout(const Facts &facts, const Type &type)
{
    // The two models share this function. The flag decides only where the logo goes: in the
    // heading row, or layered with the body lines.
    const bool watermark = facts.model == QLatin1String("classico");
    const PdfTextStyle body = type.body();
    auto page = Pdf::column();

    auto heading = Pdf::row(0, PdfRow::Center);
    if (!watermark && facts.logo) {
        heading->add(Pdf::image(*facts.logo, QSizeF(82, 52)), PdfSpan::fixed(82));
        heading->add(Pdf::gap(0), PdfSpan::fixed(8));
    }
    // The fixed cells leave the rest of the row to the title. On A4, 595 pt wide, with 28 pt
    // margins the row has 539 pt; the logo with its gap takes 90, and the two boxes 230, so the
    // title gets 219 pt.
    heading->add(framedBox(facts.number), PdfSpan::fixed(110));
    heading->add(Pdf::text(QStringLiteral("RECIBO"),
                     PdfTextStyle().withSize(18).withBold().withAlignment(Qt::AlignHCenter)),
        PdfSpan::fill());
    heading->add(framedBox(facts.amount), PdfSpan::fixed(120));
    page->add(heading);
    page->addGap(8);

    auto lines = Pdf::column();
    lines->add(ruledLine(QStringLiteral("Recebi(emos) de: ") + facts.clientName, body));
    // A label with nothing after it is left out.
    if (facts.showDocument && !facts.clientDocument.isEmpty())
        lines->add(ruledLine(QStringLiteral("CPF/CNPJ: ") + facts.clientDocument, body));
    if (facts.showAddress && !facts.clientAddress.isEmpty())
        lines->add(ruledLine(QStringLiteral("Endereço: ") + facts.clientAddress, body));
    lines->add(ruledLine(QStringLiteral("A importância de: ") + facts.amountInWords, body));
    lines->add(ruledLine(QStringLiteral("Referente a: ") + facts.description, body));
    // The logo at 8 % opacity is layered with the body lines only, so the heading, signature and
    // footer are not part of that layer. Without a logo the lines are added plainly.
    if (watermark && facts.logo) {
        auto mark = std::make_shared<PdfOpacity>(Pdf::image(*facts.logo, QSizeF(360, 220)), 0.08);
        page->add(std::make_shared<PdfLayered>(lines, mark));
    } else {
        page->add(lines);
    }

    page->addGap(12);
    page->add(Pdf::text(facts.placeAndDate, body));
    page->addGap(16);

    auto issuer = Pdf::column();
    issuer->add(Pdf::text(QStringLiteral("Emitente: ") + facts.issuer, body.withBold()));
    if (!facts.issuerLines.document.isEmpty())
        issuer->add(Pdf::text(facts.issuerLines.document, body));
    // Where to find the issuer, in smaller type.
    const PdfTextStyle contact = type.small().withColor(kGreyText);
    // The document slot is passed empty because the document was already added above in body type.
    // Filling it here would print it twice.
    for (const QString &line :
        IssuerLines{{}, facts.issuerLines.address, facts.issuerLines.phone, facts.issuerLines.email}.lines())
        issuer->add(Pdf::text(line, contact));
    if (facts.notes)
        issuer->add(Pdf::text(QStringLiteral("Observações: ") + *facts.notes, body));
    // Bottom alignment keeps the signature block level with the end of the issuer column, however
    // many contact lines or notes that column holds.
    auto issuerRow = Pdf::row(20, PdfRow::Bottom);
    issuerRow->add(issuer, PdfSpan::fill());
    issuerRow->add(signatureBlock(facts), PdfSpan::fixed(kSignatureWidth));
    page->add(issuerRow);

    page->addGap(8);
    page->add(footer(facts));
    return page;
}

// "compacto": everything in one rounded frame, the footer under it; never the client's address or
// the company's document.
PdfElementPtr compactLayout(const Facts &facts, const Type &type)
{
    const PdfTextStyle body = type.body();
    const PdfTextStyle small = type.small();
    auto inside = Pdf::column();

    auto heading = Pdf::row(0, PdfRow::Center);
    if (facts.logo) {
        heading->add(Pdf::image(*facts.logo, QSizeF(55, 38)), PdfSpan::fixed(55));
        heading->add(Pdf::gap(0), PdfSpan::fixed(10));
    }
    auto title = Pdf::column();
    title->add(Pdf::text(QStringLiteral("RECIBO"), PdfTextStyle().withSize(20).withBold()));
    // The name stays at 9 pt and at most two lines on every attempt. The line of issuer details
    // below it shrinks from 7.5 pt to 3.75 pt and is held to three lines from the first attempt
    // on.
    title->add(Pdf::text(facts.issuer, PdfTextStyle().withSize(9).withMaxLines(2)));
    // No room for the issuer's lines here: all of them in one line under the name.
    if (!facts.issuerLines.isEmpty())
        title->add(Pdf::text(facts.issuerLines.oneLine(),
            PdfTextStyle().withSize(7.5 * type.scale).withColor(kGreyText).withMaxLines(3)));
    heading->add(title, PdfSpan::fill());
    auto figures = Pdf::column();
    const PdfTextStyle right = PdfTextStyle().withAlignment(Qt::AlignRight);
    figures->add(Pdf::text(facts.number, right), PdfColumn::Right);
    figures->add(Pdf::text(facts.amount, right.withBold()), PdfColumn::Right);
    // The number and amount take the width of their content, and the title column fills what
    // remains.
    heading->add(figures, PdfSpan::content());
    inside->add(heading);

    inside->add(Pdf::rule());
    inside->add(Pdf::text(QStringLiteral("Recebido de: ") + facts.clientName, body));
    if (facts.showDocument && !facts.clientDocument.isEmpty())
        inside->add(Pdf::text(QStringLiteral("CPF/CNPJ: ") + facts.clientDocument, small));
    inside->addGap(8);
    inside->add(Pdf::text(QStringLiteral("Valor por extenso: ") + facts.amountInWords, body));
    inside->addGap(6);
    inside->add(Pdf::text(QStringLiteral("Referente a: ") + facts.description, body));
    if (facts.notes)
        inside->add(Pdf::text(QStringLiteral("Obs.: ") + *facts.notes, small));
    inside->addGap(14);
    inside->add(Pdf::text(facts.placeAndDate, small));
    inside->addGap(18);
    inside->add(signatureBlock(facts), PdfColumn::Right, kSignatureWidth);

    auto page = Pdf::column();
    page->add(Pdf::box(inside, roundedFrame(1, kFrameGrey, 8, 16)));
    page->add(footer(facts));
    return page;
}

// The margins also decide how soon the type has to shrink. A4 is 842 pt high, so "tressa" has 786
// pt for its content, "classico" 766 pt and "compacto" 750 pt.
QMarginsF marginsOf(const QString &model)
{
    if (model == QLatin1String("classico"))
        return {38, 38, 38, 38};
    if (model == QLatin1String("compacto"))
        return {46, 46, 46, 46};
    return {28, 28, 28, 28};
}

} // namespace

ReceiptPdfService::ReceiptPdfService(AppDatabase &database, QObject *parent)
    : QObject(parent)
    , m_database(database)
{ }

ReceiptPdfService::Content ReceiptPdfService::_read(Connection &connection, qint64 id)
{
    // Looks the receipt up by id alone, whatever its status, so a cancelled one is found too and
    // gets its stamp in render.
    auto receipts = connection.select<Recibo>(QStringLiteral("id = ?"), {id});
    if (receipts.empty())
        throw StateException(QStringLiteral("Recibo não encontrado."));
    Content content;
    content.receipt = std::move(receipts.front());
    // A missing company or preferences row is no failure, unlike a missing receipt: render has a
    // fallback for each.
    content.company = RepositorySupport::firstActive<Empresa>(connection);
    content.preferences = RepositorySupport::firstActive<ConfiguracoesDocumento>(connection);
    return content;
}

QCoro::Task<QByteArray> ReceiptPdfService::generate(qint64 id)
{
    // _read and render are static and the two jobs capture only the id or the content, never this.
    // Once the database job has been handed over, the rest of the coroutine does not touch the
    // service object.
    QFuture<Content> reading = m_database.run([id](Connection &connection) { return _read(connection, id); });
    Content content = co_await reading;
    // The content is moved into the job, so the background thread works on data that nothing else
    // holds.
    QFuture<QByteArray> layout = runInBackground([read = std::move(content)] { return render(read); });
    QByteArray bytes = co_await layout;
    co_return bytes;
}

QCoro::Task<PdfFile> ReceiptPdfService::share(qint64 id, qint64 number)
{
    QCoro::Task<QByteArray> generating = generate(id);
    QByteArray bytes = co_await std::move(generating);
    // The number given by the caller only names the file. The number printed on the page comes
    // from the stored row.
    co_return PdfFile{Formats::receiptFileName(number), std::move(bytes)};
}

QString ReceiptPdfService::_verificationCode(const Recibo &receipt)
{
    // The code is computed from stored values, so printing again gives the same one until the
    // issue date or number changes. Receipt 12 issued at second 1700000000 gets "Código:
    // VMR-1700000000000-12", with the number not padded.
    const qint64 milliseconds = receipt.dataEmissao.toMSecsSinceEpoch();
    return QStringLiteral("Código: VMR-%1-%2").arg(milliseconds).arg(receipt.numero);
}

QString ReceiptPdfService::_placeAndDate(const std::optional<Empresa> &company, const QDateTime &issueDate)
{
    QString place = company ? company->cidade.value_or(QString()) : QString();
    // Without a state the city stands alone before the date, as in "Recife, 5 de março de 2025".
    if (company && company->uf)
        place += QStringLiteral(" - ") + *company->uf;
    return place + QStringLiteral(", ") + Formats::longDate(issueDate);
}

QByteArray ReceiptPdfService::render(const Content &content)
{
    const Recibo &receipt = content.receipt;
    const std::optional<Empresa> &company = content.company;
    const std::optional<ConfiguracoesDocumento> &preferences = content.preferences;

    // Without a preferences row every flag counts as set.
    Facts facts;
    facts.model = preferences ? preferences->modeloRecibo : QStringLiteral("tressa");
    facts.showDocument = !preferences || preferences->mostrarDocumento;
    facts.showAddress = !preferences || preferences->mostrarEndereco;
    const bool showLogo = !preferences || preferences->mostrarLogomarca;
    const bool showSignature = !preferences || preferences->mostrarAssinatura;
    // The flag, a company row and a path that is not blank must all be there before a file is
    // opened, so a blank path is never tried as a file name.
    if (showLogo && company && present(company->logotipoPath))
        facts.logo = PdfImage::loadFile(*company->logotipoPath);
    if (showSignature && company && present(company->assinaturaPath))
        facts.signature = PdfImage::loadFile(*company->assinaturaPath);

    // This default holds only without a company row. With one, the trimmed nomeFantasia is used,
    // or razaoSocial when the former is blank.
    facts.issuer = QStringLiteral("Velmora");
    if (company)
        facts.issuer
            = present(company->nomeFantasia) ? company->nomeFantasia->trimmed() : company->razaoSocial;
    facts.issuerLines = IssuerLines::of(company, facts.showDocument);
    facts.number = QStringLiteral("Nº ") + Formats::paddedNumber(receipt.numero);
    facts.amount = Formats::money(receipt.valorCentavos);
    facts.amountInWords = markedReceiptAmount(receipt.valorCentavos);
    // The client's details come from the copies stored on the receipt, not from the client's own
    // row, so a later change to the client does not alter the PDF by itself.
    facts.clientName = receipt.clienteNome.value_or(QString());
    facts.clientDocument = BrazilianMasks::document(receipt.clienteDocumento.value_or(QString()).trimmed());
    facts.clientAddress
        = ClientSnapshot::printedAddress(receipt.clienteEndereco.value_or(QString()).trimmed());
    facts.description = receipt.descricao;
    if (present(receipt.observacoes))
        facts.notes = receipt.observacoes;
    facts.placeAndDate = _placeAndDate(company, receipt.dataEmissao);
    if (preferences && present(preferences->textoPadrao))
        facts.standardText = preferences->textoPadrao;
    facts.code = _verificationCode(receipt);

    PdfFlow flow(QPageSize(QPageSize::A4), marginsOf(facts.model));
    flow.setSinglePage(true);
    if (receipt.status == QLatin1String("cancelado")) {
        // One stamp element is built and captured by value, so the overlay callback keeps it alive
        // and returns the same one whatever its two arguments are.
        const PdfElementPtr stamp = Pdf::stamp(QStringLiteral("CANCELADO"));
        flow.setOverlay([stamp](int, int) { return stamp; });
    }
    const bool compact = facts.model == QLatin1String("compacto");
    // The callback builds a complete page for one attempt index, and the first page no higher than
    // the content area is used. It holds its own copy of facts, so it does not depend on locals of
    // this function still being alive when the flow calls it.
    flow.add(std::make_shared<PdfFirstFitting>(
        [facts, compact](int index) {
            const Type type = Type::attempt(index);
            return compact ? compactLayout(facts, type) : classicLayout(facts, type);
        },
        Type::attempts, flow.contentSize().height()));
    return flow.render();
}
