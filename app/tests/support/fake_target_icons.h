#pragma once

// The target icons' services for screen tests: a file cache the test owns and the addresses
// recorded.

#include "common/storage/file_cache.h"
#include "kit/target_icon.h"

#include <QStringList>

namespace app::test {

class FakeTargetIcons final : public kit::TargetIconServices {
public:
    explicit FakeTargetIcons(FileCache& cache)
        : m_cache(cache) {}
    FileCache& cache() override { return m_cache; }
    void record(const QString& url) override { recorded << url; }

    QStringList recorded;

private:
    FileCache& m_cache;
};

} // namespace app::test
