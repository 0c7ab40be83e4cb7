#pragma once

#include <QCoroTask>
#include <QString>
#include <QTemporaryDir>

namespace app::test {

// Runs the event loop until the task finishes and returns its result (or rethrows its error).
template <class T>
T await(QCoro::Task<T>&& task) {
    return QCoro::waitFor(std::move(task));
}

inline void await(QCoro::Task<void>&& task) {
    QCoro::waitFor(std::move(task));
}

} // namespace app::test
