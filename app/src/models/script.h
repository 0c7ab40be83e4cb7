#pragma once

// An override script: its row (id, label, time of the last write) and its body in the file
// "<data>/scripts/<id>.js".

#include "models/values.h"

#include <QCoroTask>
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

    // The body's file, "<data>/scripts/<id>.js".
    QCoro::Task<QString> path() const;
    // The body, nothing while no file exists; a file that is not UTF-8 fails.
    QCoro::Task<std::optional<QString>> content() const;
    // Writes the body (creating the file and its folders) and returns the script stamped now.
    QCoro::Task<Script> save(QString content) const;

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
