/*
 * Keeps a script's body in a file found by its id, apart from the label and time held in the
 * object. Reading and saving both resolve that file through path(), so they meet at the same place
 * while the id is unchanged. Saving leaves the object it is called on untouched, so the caller
 * must keep the returned copy to have the new time.
 */
#include "models/script.h"

#include "common/base/snowflake.h"
#include "common/storage/app_path.h"
#include "common/storage/file_ext.h"
#include "models/services.h"

#include "platform/file_system.h"

#include <QStringDecoder>

namespace app {

Script Script::create(const QString& label) {
    return Script{snowflake().id(), label, QDateTime::currentDateTime()};
}

QCoro::Task<QString> Script::path() const {
    co_return co_await modelServices().appPaths().getScriptPath(QString::number(id));
}

QCoro::Task<std::optional<QString>> Script::content() const {
    const QString file = co_await path();
    if (!platform::exists(file)) {
        co_return std::nullopt;
    }
    const QByteArray bytes = withFileErrors([&] { return platform::readFile(file); });
    // Stateless makes a multi-byte sequence cut off at the end count as an error instead of being
    // held back for a next chunk.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        throw FormatError(QStringLiteral("The script %1 is not valid UTF-8 text").arg(file));
    }
    co_return text;
}

QCoro::Task<Script> Script::save(QString content) const {
    Script saved = *this;
    // Whole or not at all: a failed write (a full disk) keeps the earlier script.
    co_await FileExt::atomicWriteAsString(co_await saved.path(), content);
    // Stamped after the write, so a write that throws yields no script with a new time.
    saved.lastUpdateTime = QDateTime::currentDateTime();
    co_return saved;
}

const Script* getScript(const std::vector<Script>& scripts, std::optional<int64_t> id) {
    if (!id) {
        return nullptr;
    }
    for (const auto& script : scripts) {
        if (script.id == *id) {
            // Points into the caller's vector, so it dangles once that vector reallocates or goes
            // away.
            return &script;
        }
    }
    return nullptr;
}

} // namespace app
