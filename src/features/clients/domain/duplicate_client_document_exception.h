#pragma once

#include "core/errors.h"

// Raised by ClientsRepository::save when another client that is not deleted (active or not)
// already has the CPF/CNPJ. Nothing has been written when it is raised.
class DuplicateClientDocumentException : public AppError
{
public:
    DuplicateClientDocumentException()
        : AppError(QStringLiteral("Já existe um cliente com este CPF ou CNPJ."))
    { }
};
