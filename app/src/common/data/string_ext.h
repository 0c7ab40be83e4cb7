#pragma once

#include "common/async/background.h"
#include "common/data/json.h"

#include <QByteArray>
#include <QCoroFuture>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>
#include <optional>
#include <variant>

namespace app {

// MD5 of the text's UTF-8 bytes, or of the bytes, in 32 lower-case hexadecimal digits.
QString toMd5(const QString& text);
QString toMd5OfBytes(const QByteArray& bytes);
// True for an address with scheme "http", "https" or "ftp" and a host.
bool isUrl(const QString& text);
// True for an address with scheme "http" or "https" and a host: the only links the client opens
// in a browser or fetches on a user's or a link's word (Qt would also read file: and qrc:).
bool isWebUrl(const QString& text);
// True when the text ends with ".svg".
bool isSvg(const QString& text);
// The bytes after the first "base64," (to the end of its line), decoded; none when there is
// nothing there or it is not valid base64.
std::optional<QByteArray> getBase64(const QString& text);
// The text trimmed when not blank, else the first of others that is present and not blank,
// trimmed, else the empty text.
QString takeFirstValid(const std::optional<QString>& text,
                       const QList<std::optional<QString>>& others);

// Texts of this many characters and more are decoded in a worker thread.
inline constexpr qsizetype kJsonWorkerThreshold = 51'200;

namespace detail {
template <class T>
using Decoded = std::variant<T, std::exception_ptr>;

// Errors travel as values: QtConcurrent would wrap ours in its own exception type.
template <class T>
Decoded<T> decodeJsonBytes(const QByteArray& text) {
    try {
        return Decoded<T>(fromJsonValue<T>(parseJson(text)));
    } catch (...) {
        return Decoded<T>(std::current_exception());
    }
}

template <class T>
Decoded<T> decodeJson(const QString& text) {
    return decodeJsonBytes<T>(text.toUtf8());
}

template <class T>
T takeDecoded(Decoded<T>&& outcome) {
    if (auto* error = std::get_if<std::exception_ptr>(&outcome)) {
        std::rethrow_exception(*error);
    }
    return std::get<T>(std::move(outcome));
}

template <class T>
QCoro::Task<T> settleDecoded(Decoded<T> outcome) {
    co_return takeDecoded(std::move(outcome));
}

// The value is moved out of the finished future rather than copied: a large reply would
// otherwise exist twice until the future goes.
template <class T>
QCoro::Task<T> awaitDecoded(QFuture<Decoded<T>> future) {
    co_await QFuture<void>(future);
    co_return takeDecoded(future.takeResult());
}
} // namespace detail

// Decodes a JSON text into T. Short texts are decoded at once; long ones, and the reading of
// their value, in a worker of largeWorkPool(). Malformed text or a value of another form fails with
// the reader's error (FormatError or JsonReadError).
template <class T>
QCoro::Task<T> commonToJSON(const QString& text) {
    if (text.size() < kJsonWorkerThreshold) {
        return detail::settleDecoded<T>(detail::decodeJson<T>(text));
    }
    return detail::awaitDecoded<T>(
        QtConcurrent::run(&largeWorkPool(), &detail::decodeJson<T>, text));
}

// The same for UTF-8 text as it came (the limit counts bytes), without a round trip through
// QString.
template <class T>
QCoro::Task<T> utf8ToJSON(QByteArray text) {
    if (text.size() < kJsonWorkerThreshold) {
        return detail::settleDecoded<T>(detail::decodeJsonBytes<T>(text));
    }
    return detail::awaitDecoded<T>(
        QtConcurrent::run(&largeWorkPool(), &detail::decodeJsonBytes<T>, std::move(text)));
}

} // namespace app
