#include "support/clean_start.h"

#include <QCoreApplication>
#include <QEvent>
#include <gtest/gtest.h>
#include <utility>

// The catalogues' registry, in the programs that link it; elsewhere these addresses are null.
namespace app::intl {
[[gnu::weak]] bool registryCreated();
[[gnu::weak]] void resetForTesting();
} // namespace app::intl

namespace app::test {
namespace {

class CleanStart final : public ::testing::EmptyTestEventListener {
public:
    explicit CleanStart(std::vector<CleanStartStep> steps)
        : m_steps(std::move(steps)) {}

    void OnTestStart(const ::testing::TestInfo&) override { reset(); }

    void OnTestEnd(const ::testing::TestInfo&) override {
        // What a case deleted later dies with it, not in the middle of the next case.
        if (QCoreApplication::instance()) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        for (const CleanStartStep& step : m_steps) {
            if (!step.leftover) {
                continue;
            }
            const std::string left = step.leftover();
            EXPECT_TRUE(left.empty()) << "the case left " << step.what << " behind: " << left;
        }
        reset();
    }

private:
    void reset() {
        for (const CleanStartStep& step : m_steps) {
            if (step.reset) {
                step.reset();
            }
        }
    }

    std::vector<CleanStartStep> m_steps;
};

} // namespace

void installSharedMainCleanStart() {
    std::vector<CleanStartStep> steps;
    if (&intl::registryCreated != nullptr && &intl::resetForTesting != nullptr) {
        // That main loads no catalogue: a case that loads one leaves it to the next otherwise.
        steps.push_back({"the language",
                         [] {
                             if (intl::registryCreated()) {
                                 intl::resetForTesting();
                             }
                         },
                         {}});
    }
    installCleanStart(std::move(steps));
}

void installCleanStart(std::vector<CleanStartStep> steps) {
    // The listeners own what they are given.
    ::testing::UnitTest::GetInstance()->listeners().Append(new CleanStart(std::move(steps)));
}

} // namespace app::test
