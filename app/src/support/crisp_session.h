#pragma once

// The support chat's identity of this installation: one random token, made once and kept in a
// small private file in the data directory, which the chat address carries as "token_id" so that
// the chat service sees the same visitor on every start.

#include "common/async/completer.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace app {

inline const QString kCrispSessionTokenFileName = QStringLiteral(".crisp-session-token-v1");
inline constexpr int kCrispSessionTokenBytes = 32;

// length bytes from a random source; the platform's secure source when none is given.
using RandomBytes = std::function<QByteArray(int length)>;

// 32 random bytes as unpadded base64url: 43 characters.
QString createCrispSessionToken(const RandomBytes& random = {});
// Exactly 43 characters of A–Z, a–z, 0–9, "_" and "-", nothing around them.
bool isValidCrispSessionToken(const QString& text);

class CrispSessionTokenStore {
public:
    virtual ~CrispSessionTokenStore() = default;
    // The stored text, none when there is none or it cannot be read.
    virtual QCoro::Task<std::optional<QString>> read() = 0;
    // Fails when the token cannot be stored.
    virtual QCoro::Task<void> write(QString token) = 0;
};

class FileCrispSessionTokenStore final : public CrispSessionTokenStore {
public:
    using PathResolver = std::function<QCoro::Task<QString>()>;
    // resolvePath yields the file's full path; the data directory's token file by default.
    explicit FileCrispSessionTokenStore(PathResolver resolvePath = {});

    // The trimmed content; none for a missing or unreadable file or one that is not UTF-8.
    QCoro::Task<std::optional<QString>> read() override;
    // Creates the missing directories and replaces the file whole (0600, synced).
    QCoro::Task<void> write(QString token) override;

    static QCoro::Task<QString> defaultPath();

private:
    PathResolver m_resolvePath;
};

// The token provider: reads the store once per process, makes and stores a new token when it
// holds none that is valid, and serves the token from memory afterwards. Callers that ask while
// a load runs share it. The identity must outlive its running load.
class CrispSessionIdentity {
public:
    explicit CrispSessionIdentity(std::shared_ptr<CrispSessionTokenStore> store,
                                  std::function<QString()> generateToken = {});

    QCoro::Task<QString> getOrCreate();
    const std::optional<QString>& cachedToken() const { return m_cachedToken; }

private:
    QCoro::Task<void> load(Completer<QString> outcome);
    QCoro::Task<QString> loadOrCreate();

    std::shared_ptr<CrispSessionTokenStore> m_store;
    std::function<QString()> m_generateToken;
    std::optional<QString> m_cachedToken;
    std::optional<Completer<QString>> m_pendingLoad;
};

} // namespace app
