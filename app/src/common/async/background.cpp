#include "common/async/background.h"

namespace app {

namespace {
// Long enough for the jobs of one load (the reply read, then its groups) to share a thread.
constexpr int kLargeWorkExpiryMs = 1000;
// What a worker freed stays with it until it allocates again or ends: an idle worker kept for
// Qt's default 30 s holds on to an apply's freed megabytes. Two seconds still keep a worker
// through one apply's jobs.
constexpr int kWorkerExpiryMs = 2000;
} // namespace

void configureWorkerPools() {
    QThreadPool::globalInstance()->setExpiryTimeout(kWorkerExpiryMs);
}

QThreadPool& largeWorkPool() {
    static QThreadPool* const pool = [] {
        auto* p = new QThreadPool;
        p->setExpiryTimeout(kLargeWorkExpiryMs);
        return p;
    }();
    return *pool;
}

} // namespace app
