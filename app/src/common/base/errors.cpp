/*
 * Turns exceptions into message and type texts. A dynamic_cast finds the program's own errors,
 * which name themselves through the virtual typeName; others fall back to run-time type
 * information and what().
 */
#include "common/base/errors.h"

#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace app {

QString errorTypeName(const std::exception& e) {
    if (auto* own = dynamic_cast<const Error*>(&e)) {
        return own->typeName();
    }
    const char* mangled = typeid(e).name();
    int status = 0;
    // The demangler allocates with malloc, hence std::free. When it fails, the mangled name is
    // returned.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return QString::fromUtf8(status == 0 && demangled ? demangled.get() : mangled);
}

QString errorTypeName(std::exception_ptr error) {
    try {
        // The pointer must not be null; rethrowing a null one is undefined.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return errorTypeName(e);
    } catch (...) {
        return QStringLiteral("unknown");
    }
}

QString errorTextAndType(const std::exception& e) {
    return errorText(e) + QLatin1Char('\n') + errorTypeName(e);
}

QString errorText(const std::exception& e) {
    if (auto* own = dynamic_cast<const Error*>(&e)) {
        return own->text();
    }
    return QString::fromUtf8(e.what());
}

} // namespace app
