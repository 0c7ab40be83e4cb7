#pragma once

// A fresh process-wide GlobalState for each case, its dialogs and messages recorded, and a
// provider container on a clock the test moves by hand.

#include "controller/global_state.h"
#include "controller/recording_user_feedback.h"
#include "l10n/l10n.h"
#include "providers/providers_test_support.h"

#include <gtest/gtest.h>
#include <memory>

namespace app::test {

class GlobalStateFixture : public ::testing::Test {
protected:
    GlobalStateFixture() { AppLocalizations::load(Locale(QStringLiteral("en"))); }

    void SetUp() override {
        m_previous = replaceGlobalStateForTesting(std::make_unique<GlobalState>());
        state().setDialogHost(m_feedback);
        state().setStatusNotifier(m_feedback);
        state().setUrlOpener([this](const QUrl& url) {
            m_opened.push_back(url);
            return true;
        });
    }

    // The state goes before the clock its container's timers run on.
    void TearDown() override {
        m_feedback->dismissAll();
        replaceGlobalStateForTesting(std::move(m_previous));
    }

    GlobalState& state() { return globalState(); }

    ProviderContainer& useContainer() {
        m_clock = std::make_unique<ClockedContainer>();
        state().setContainer(std::move(m_clock->container));
        return state().container();
    }

    std::shared_ptr<RecordingUserFeedback> m_feedback = std::make_shared<RecordingUserFeedback>();
    std::unique_ptr<ClockedContainer> m_clock;
    std::vector<QUrl> m_opened;

private:
    std::unique_ptr<GlobalState> m_previous;
};

} // namespace app::test
