/*
 * Turns an optional company row into the issuer lines to print. `of` trims the columns, masks the
 * numbers and labels each line except the address, which `addressOf` composes; a line without data
 * stays an empty string. `lines` filters those out afterwards, and `oneLine` builds on its result.
 */
#include "core/format/issuer_lines.h"

#include "core/input/brazilian_masks.h"

namespace {

// A missing value and a blank one both come out empty, so callers need only test isEmpty().
QString trimmed(const std::optional<QString> &text)
{
    return text ? text->trimmed() : QString();
}

// The non-empty parts joined by `separator`.
QString joined(const QStringList &parts, const QString &separator)
{
    // Skipping empty parts first keeps separators from dangling: with no city, "PE" stands alone
    // without a slash.
    QStringList kept;
    for (const QString &part : parts) {
        if (!part.isEmpty())
            kept << part;
    }
    return kept.join(separator);
}

} // namespace

QString IssuerLines::addressOf(const Empresa &company)
{
    // "CEP" and its number never part at the end of a line (a no-break space).
    const QString street = joined({trimmed(company.endereco), trimmed(company.numero)}, QStringLiteral(", "));
    const QString place = joined({trimmed(company.cidade), trimmed(company.uf)}, QStringLiteral("/"));
    // A CEP text without digits masks to an empty string, which also drops the "CEP" label below.
    const QString cep = BrazilianMasks::postalCode(trimmed(company.cep));
    return joined({street, trimmed(company.bairro), place,
                      cep.isEmpty() ? QString() : QStringLiteral("CEP\u00A0") + cep},
        QStringLiteral(" - "));
}

IssuerLines IssuerLines::of(const std::optional<Empresa> &company, bool showDocument)
{
    IssuerLines lines;
    if (!company)
        return lines;
    const QString document = BrazilianMasks::document(trimmed(company->documento));
    if (showDocument && !document.isEmpty())
        lines.document = QStringLiteral("CPF/CNPJ: ") + document;
    lines.address = addressOf(*company);
    // The landline first; the WhatsApp number beside it when it is another one.
    const QString telephone = BrazilianMasks::storedPhone(trimmed(company->telefone));
    const QString whatsapp = BrazilianMasks::storedPhone(trimmed(company->whatsapp));
    // The comparison is made on masked texts, so "8133334444" and "(81) 3333-4444" count as one
    // number. Without a telephone, the WhatsApp number is printed alone.
    const QString phones
        = joined({telephone, whatsapp == telephone ? QString() : whatsapp}, QStringLiteral(" / "));
    if (!phones.isEmpty())
        lines.phone = QStringLiteral("Telefone: ") + phones;
    const QString email = trimmed(company->email);
    if (!email.isEmpty())
        lines.email = QStringLiteral("E-mail: ") + email;
    return lines;
}

QStringList IssuerLines::lines() const
{
    QStringList present;
    for (const QString *line : {&document, &address, &phone, &email}) {
        if (!line->isEmpty())
            present << *line;
    }
    return present;
}

QString IssuerLines::oneLine() const
{
    return lines().join(QStringLiteral(" · "));
}
