#pragma once

// An override script: its row (id, label, time of the last write) and its body in the file
// "<data>/scripts/<id>.js".

#include "models/values.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace app {

struct Script {
    int64_t id = 0;
    QString label;
    QDateTime lastUpdateTime; // local time

    // A new script with a fresh id, stamped now.
    static Script create(const QString& label);

    // The same instant, and both local or both UTC.
    bool operator==(const Script& other) const {
        return id == other.id && label == other.label && lastUpdateTime == other.lastUpdateTime &&
               (lastUpdateTime.timeSpec() == Qt::LocalTime) ==
                   (other.lastUpdateTime.timeSpec() == Qt::LocalTime);
    }
};

APP_RECORD(Script, APP_FIELD(id, kRequired), APP_FIELD(label), APP_FIELD(lastUpdateTime, kRequired))

// The first script with that id; nothing for no id or no match.
const Script* getScript(const std::vector<Script>& scripts, std::optional<int64_t> id);

} // namespace app
