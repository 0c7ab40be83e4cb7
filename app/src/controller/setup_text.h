#pragma once

// The texts the setup's parts log.

#include <QString>
#include <exception>

namespace app {

inline QString setupBoolText(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// The error's own text, without its type.
inline QString setupErrorMessage(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

} // namespace app
