#include "common/async/background.h"

namespace app {

namespace {
// Long enough for the jobs of one load (the reply read, then its groups) to share a thread.
constexpr int kLargeWorkExpiryMs = 1000;
} // namespace

QThreadPool& largeWorkPool() {
    static QThreadPool* const pool = [] {
        auto* p = new QThreadPool;
        p->setExpiryTimeout(kLargeWorkExpiryMs);
        return p;
    }();
    return *pool;
}

} // namespace app
