#pragma once

#include <QString>
#include <exception>

// Facts about a failure for the logs: the error's type name and the current stack trace.
namespace Diagnostics {
QString typeName(const std::exception &error);
QString typeNameOf(std::exception_ptr error);
QString messageOf(std::exception_ptr error);
QString currentStackTrace();
} // namespace Diagnostics
