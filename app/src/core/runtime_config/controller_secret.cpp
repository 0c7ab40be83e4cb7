/*
 * Returns the stored secret when it has at least 32 characters; otherwise makes a new one, stores
 * it and returns it, so later calls can read the same value.
 */
#include "core/runtime_config/controller_secret.h"

#include <QByteArray>
#include <QRandomGenerator>

namespace app {

QString externalControllerSecret(platform::SecureValueStorage& storage) {
    if (auto stored = storage.read(externalControllerSecretEntry());
        stored && stored->size() >= 32) {
        return *stored;
    }
    // 32 bytes are filled as 8 random words of 4 bytes and become 64 hex characters, enough for
    // the length check on the next read.
    QByteArray bytes(32, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()),
                                          bytes.size() / int(sizeof(quint32)));
    const QString secret = QString::fromLatin1(bytes.toHex());
    storage.write(externalControllerSecretEntry(), secret);
    return secret;
}

} // namespace app
