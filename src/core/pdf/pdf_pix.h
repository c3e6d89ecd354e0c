#pragma once

#include "core/database/tables.h"
#include "core/pdf/pdf_elements.h"

#include <optional>

// The Pix charge of a document and the block that prints it: the QR code, "Pague com Pix", the
// amount and the "Pix copia e cola" text (selectable, wrapped anywhere: it has no blanks).
namespace PdfPix {

// The "Pix copia e cola" text for `amountCents` paid to the company, or an empty text when the
// document must carry none: no company or no key, or Pix switched off in the preferences (without
// a preferences row it counts as on).
QString payload(const std::optional<Empresa> &company,
    const std::optional<ConfiguracoesDocumento> &preferences, qint64 amountCents,
    const QString &transactionId);

// The block for a payload: the QR code of `side` points beside the texts.
PdfElementPtr block(const QString &payload, qint64 amountCents, qreal side = 96);

} // namespace PdfPix
