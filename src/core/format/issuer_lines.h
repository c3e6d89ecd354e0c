#pragma once

#include "core/database/tables.h"

#include <QString>
#include <QStringList>
#include <optional>

// Who issued a document and how to reach them, as every document prints it under the issuer's name:
// the CPF/CNPJ, the address, the telephone and the e-mail of the company profile, each masked as the
// window shows it. A line is empty when its data is missing, and then is left out.
struct IssuerLines
{
    QString document; // "CPF/CNPJ: 11.222.333/0001-81"
    QString address; // "Rua das Flores, 120 - Centro - Recife/PE - CEP 50000-000"
    QString phone; // "Telefone: (81) 3333-4444"
    QString email; // "E-mail: contato@oficina.com.br"

    // The lines of the company row (none without one); the document only with `showDocument`.
    static IssuerLines of(const std::optional<Empresa> &company, bool showDocument = true);

    // The lines that are present, in order: document, address, telephone, e-mail.
    QStringList lines() const;
    // The same in one line joined by " · ", where a layout has no room for more.
    QString oneLine() const;
    bool isEmpty() const { return lines().isEmpty(); }

    // "Rua das Flores, 120 - Centro - Recife/PE - CEP 50000-000": street and number, district,
    // city/UF and the masked CEP (after a no-break space), blank parts left out; empty when all are.
    static QString addressOf(const Empresa &company);
};
