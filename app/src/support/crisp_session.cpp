/*
 * Makes, checks and keeps the random token by which the support chat knows this installation.
 * CrispSessionIdentity::getOrCreate answers from memory, then by joining a load already running,
 * then by starting a new load, which reads the store and generates and writes a token only if the
 * stored text is not valid. A token is held in memory only once it is known to be in the store. A
 * failed load is not remembered, so the next request tries again.
 */
#include "support/crisp_session.h"

#include "common/async/copy_of.h"
#include "common/async/future.h"
#include "common/base/errors.h"
#include "common/storage/app_path.h"
#include "platform/aes_gcm.h"
#include "platform/file_system.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

namespace app {

QString createCrispSessionToken(const RandomBytes& random) {
    const QByteArray bytes = random ? random(kCrispSessionTokenBytes)
                                    : platform::secureRandomBytes(kCrispSessionTokenBytes);
    // 32 bytes are 256 bits, which at 6 bits a character take 43 characters (42 would hold only
    // 252). Padding would add one "=", which isValidCrispSessionToken refuses.
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

bool isValidCrispSessionToken(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-]{43}$"));
    // "$" also matches before a final line break; the length check closes that gap.
    return text.size() == 43 && pattern.match(text).hasMatch();
}

FileCrispSessionTokenStore::FileCrispSessionTokenStore(PathResolver resolvePath)
    : m_resolvePath(resolvePath ? std::move(resolvePath) : PathResolver(&defaultPath)) {}

QCoro::Task<QString> FileCrispSessionTokenStore::defaultPath() {
    const QString home = co_await appPath().homeDirPath();
    co_return home + QLatin1Char('/') + kCrispSessionTokenFileName;
}

QCoro::Task<std::optional<QString>> FileCrispSessionTokenStore::read() {
    try {
        auto resolving = m_resolvePath();
        const QString path = co_await resolving;
        if (!platform::exists(path)) {
            co_return std::nullopt;
        }
        const QByteArray bytes = platform::readFile(path);
        QStringDecoder decoder(QStringDecoder::Utf8);
        // The conversion to QString is what runs the decoder, so hasError means something only
        // after this line.
        const QString text = decoder(bytes);
        if (decoder.hasError()) {
            co_return std::nullopt;
        }
        // A line break after the 43 characters would fail the length check; trimmed, the token
        // still counts as valid.
        co_return text.trimmed();
    } catch (const std::exception&) {
        // Unreadable counts as missing: the identity makes a new token.
        co_return std::nullopt;
    }
}

QCoro::Task<void> FileCrispSessionTokenStore::write(QString token) {
    auto resolving = m_resolvePath();
    const QString path = co_await resolving;
    platform::createDirectories(QFileInfo(path).absolutePath());
    platform::replaceFile(path, token.toUtf8());
}

CrispSessionIdentity::CrispSessionIdentity(std::shared_ptr<CrispSessionTokenStore> store,
                                           std::function<QString()> generateToken)
    : m_store(std::move(store))
    , m_generateToken(generateToken ? std::move(generateToken) : std::function<QString()>([] {
        return createCrispSessionToken();
    })) {}

QCoro::Task<QString> CrispSessionIdentity::getOrCreate() {
    if (m_cachedToken) {
        co_return copyOf(*m_cachedToken);
    }
    if (m_pendingLoad) {
        const Completer<QString> pending = *m_pendingLoad;
        co_return co_await pending;
    }
    Completer<QString> outcome;
    m_pendingLoad = outcome;
    // A load that ends at once clears the member before this await: the local copy is awaited.
    runUnawaited(load(outcome));
    co_return co_await outcome;
}

QCoro::Task<void> CrispSessionIdentity::load(Completer<QString> outcome) {
    std::exception_ptr failure;
    std::optional<QString> token;
    try {
        token = co_await loadOrCreate();
    } catch (...) {
        failure = std::current_exception();
    }
    // Cleared before the outcome completes: a waiter that asks again after a failure then starts a
    // new load instead of joining the finished one.
    m_pendingLoad.reset();
    if (failure) {
        outcome.completeError(failure);
    } else {
        outcome.complete(*token);
    }
}

QCoro::Task<QString> CrispSessionIdentity::loadOrCreate() {
    const std::optional<QString> stored = co_await m_store->read();
    if (stored && isValidCrispSessionToken(*stored)) {
        m_cachedToken = *stored;
        co_return *stored;
    }
    const QString token = m_generateToken();
    if (!isValidCrispSessionToken(token)) {
        throw StateError("Crisp session token generator returned invalid data.");
    }
    // Stored first, cached second: if the write throws, m_cachedToken stays empty and the callers
    // get the error rather than a token that the next start would not know.
    co_await m_store->write(token);
    m_cachedToken = token;
    co_return token;
}

} // namespace app
