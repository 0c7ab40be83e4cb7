#pragma once

#include <QString>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>

namespace app {

// Base of the client's own errors. The message is the exact text callers and tests compare;
// text() adds the type name the way error dialogs and logs show it.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message)
        : std::runtime_error(message.toStdString()) {}
    explicit Error(const std::string& message)
        : std::runtime_error(message) {}
    explicit Error(const char* message)
        : std::runtime_error(message) {}

    QString message() const { return QString::fromUtf8(what()); }
    virtual QString typeName() const { return QStringLiteral("Error"); }
    QString text() const { return typeName() + QStringLiteral(": ") + message(); }
};

#define APP_DECLARE_ERROR(Name, Base)                                                              \
    class Name : public Base {                                                                     \
    public:                                                                                        \
        using Base::Base;                                                                          \
        QString typeName() const override { return QStringLiteral(#Name); }                        \
    };

// An operation was asked for in a state that does not allow it.
APP_DECLARE_ERROR(StateError, Error)
// Text or data did not have the expected form (JSON, YAML, versions, envelopes).
APP_DECLARE_ERROR(FormatError, Error)
// A caller passed a value outside what the operation accepts.
APP_DECLARE_ERROR(ArgumentError, Error)
// A value had another type than expected.
APP_DECLARE_ERROR(TypeError, Error)

// The text form of any exception: our own errors with their type name, others as what() says.
QString errorText(const std::exception& e);
QString errorTypeName(const std::exception& e);
// The same of a stored failure; "unknown" for one that is no std::exception.
QString errorTypeName(std::exception_ptr error);
// A failure as a log line gives it: its text, then its type on a second line (no stack trace).
QString errorTextAndType(const std::exception& e);

// The stored error as an E: a copy kept in holder, or null when it is of another type (or
// none). Lets a caller test an exception_ptr against several types in one expression.
template <class E>
const E* errorAs(const std::exception_ptr& error, std::optional<E>& holder) {
    if (!error) {
        return nullptr;
    }
    try {
        std::rethrow_exception(error);
    } catch (const E& e) {
        holder.emplace(e);
        return &*holder;
    } catch (...) {
        return nullptr;
    }
}

} // namespace app
