#include "models/script.h"

#include "common/snowflake.h"

namespace app {

Script Script::create(const QString& label) {
    return Script{snowflake().id(), label, QDateTime::currentDateTime()};
}

const Script* getScript(const std::vector<Script>& scripts, std::optional<int64_t> id) {
    if (!id) {
        return nullptr;
    }
    for (const auto& script : scripts) {
        if (script.id == *id) {
            return &script;
        }
    }
    return nullptr;
}

} // namespace app
