/*
 * Decides whether a document offers payment by Pix and lays out the block that shows it. payload()
 * builds the payment text from the company, the preferences and the amount; block() sets that text
 * beside a QR code of it. An empty payload means no Pix, and block() does not check for it, so
 * that is up to the caller.
 */
#include "core/pdf/pdf_pix.h"

#include "core/format/formats.h"
#include "core/format/pix_payload.h"
#include "core/pdf/pdf_qr_code.h"

namespace {

const QColor kGreyText(0x61, 0x61, 0x61);

} // namespace

QString PdfPix::payload(const std::optional<Empresa> &company,
    const std::optional<ConfiguracoesDocumento> &preferences, qint64 amountCents,
    const QString &transactionId)
{
    if (!company || !company->chavePix || company->chavePix->trimmed().isEmpty())
        return {};
    // Missing preferences count as consent: only an explicit false hides Pix.
    if (preferences && !preferences->mostrarPix)
        return {};
    // A blank `razaoSocial` falls back to `nomeFantasia`, which may itself be empty.
    const QString receiver = company->razaoSocial.trimmed().isEmpty()
        ? company->nomeFantasia.value_or(QString())
        : company->razaoSocial;
    return PixPayload::build(
        {*company->chavePix, receiver, company->cidade.value_or(QString()), amountCents, transactionId});
}

PdfElementPtr PdfPix::block(const QString &payload, qint64 amountCents, qreal side)
{
    const PdfTextStyle normal;
    auto texts = Pdf::column(2);
    texts->add(Pdf::text(QStringLiteral("Pague com Pix"), normal.withBold().withSize(13)));
    texts->add(Pdf::text(QStringLiteral("Valor: ") + Formats::money(amountCents), normal.withSize(10)));
    texts->add(Pdf::gap(4));
    texts->add(
        Pdf::text(QStringLiteral("Pix copia e cola:"), normal.withSize(8).withBold().withColor(kGreyText)));
    texts->add(Pdf::text(payload, normal.withSize(7).withColor(kGreyText)));
    auto row = Pdf::row(12, PdfRow::Center);
    // The code takes exactly its side, and the texts get the width left over.
    row->add(std::make_shared<PdfQrCode>(payload.toLatin1(), side), PdfSpan::fixed(side));
    row->add(texts, PdfSpan::fill());
    // The code is never cut from its texts.
    return Pdf::keepTogether(row);
}
