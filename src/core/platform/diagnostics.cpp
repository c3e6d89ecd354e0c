/*
 * Turns a caught exception into text for the logs, and captures the stack of the calling thread.
 * The exception_ptr variants rethrow the error to reach the object inside, so they need a non-null
 * pointer.
 */
#include "core/platform/diagnostics.h"

#include <boost/stacktrace.hpp>
#include <sstream>
#include <typeinfo>

#if defined(__GNUG__)
#include <cstdlib>
#include <cxxabi.h>
#endif

namespace Diagnostics {

namespace {

QString demangle(const char *name)
{
#if defined(__GNUG__)
    int status = 0;
    char *readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    if (status == 0 && readable) {
        QString out = QString::fromLatin1(readable);
        // The demangler allocates its result with malloc, so it is freed here, after the copy.
        std::free(readable);
        return out;
    }
#endif
    return QString::fromLatin1(name);
}

} // namespace

QString typeName(const std::exception &error)
{
    // Through a reference to a polymorphic class, typeid gives the type actually thrown, not
    // std::exception.
    return demangle(typeid(error).name());
}

QString typeNameOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return typeName(e);
    } catch (...) {
        return QStringLiteral("unknown");
    }
}

QString messageOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Erro desconhecido.");
    }
}

QString currentStackTrace()
{
    std::ostringstream out;
    out << boost::stacktrace::stacktrace();
    return QString::fromStdString(out.str()).trimmed();
}

} // namespace Diagnostics
