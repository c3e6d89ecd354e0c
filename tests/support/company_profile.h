#pragma once

#include "core/database/tables.h"

// The issuer the document tests and benchmarks print: every line of its block present (name,
// CNPJ, address, telephone, e-mail). Images and preferences are each caller's own.
inline EmpresasCompanion fullCompanyProfile()
{
    EmpresasCompanion company;
    company.razaoSocial = QStringLiteral("Oficina Aurora Serviços Elétricos Ltda");
    company.nomeFantasia = OptText(QStringLiteral("Aurora Elétrica"));
    company.documento = OptText(QStringLiteral("11222333000181"));
    company.telefone = OptText(QStringLiteral("8133334444"));
    company.email = OptText(QStringLiteral("contato@aurora.com.br"));
    company.endereco = OptText(QStringLiteral("Rua do Sol"));
    company.numero = OptText(QStringLiteral("45"));
    company.bairro = OptText(QStringLiteral("Centro"));
    company.cidade = OptText(QStringLiteral("Olinda"));
    company.uf = OptText(QStringLiteral("PE"));
    company.cep = OptText(QStringLiteral("53000000"));
    return company;
}
