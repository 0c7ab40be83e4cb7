#include "controller/attach_steps.h"
#include "controller/controller_test_support.h"
#include "controller/core_runtime.h"
#include "core/core_service.h"
#include "core/ipc_host/ipc_host.h"
#include "providers/app/flags.h"
#include "providers/app/runtime.h"
#include "support/async.h"

namespace app {
namespace {

using namespace std::chrono_literals;

// Attach over the stand-in core as a real process on the client's own pipe host.
class AttachWithCore : public test::GlobalStateFixture {
protected:
    void SetUp() override {
        GlobalStateFixture::SetUp();
        if (!IpcHost::instance().isInitialised()) {
            test::await(IpcHost::instance().init());
        }
        useContainer();
        state().setInitApp([this]() { return runInitApp(state().container(), steps()); });
    }

    std::unique_ptr<CoreService> service(const QString& corePath) {
        CoreService::Options options;
        options.corePath = corePath;
        options.connectLimit = 2000ms;
        return std::make_unique<CoreService>(QStringLiteral("lumeri_attach_test"),
                                             std::move(options));
    }

    AttachSteps steps() {
        AttachSteps s;
        s.updateTray = [this] { ++m_attempts; };
        s.exit = []() -> QCoro::Task<void> { co_return; };
        s.connectCore = [this] { return connectCore(*m_service, state().container()); };
        s.initCore = [this]() -> QCoro::Task<void> {
            ++m_inits;
            co_return;
        };
        return s;
    }

    std::unique_ptr<CoreService> m_service;
    int m_attempts = 0;
    int m_inits = 0;
};

TEST_F(AttachWithCore, TwoCallsShareOneAttemptAndAMissingCoreCanBeRetried) {
    m_service = service(QStringLiteral("/nonexistent/lumeri-core"));
    EXPECT_THROW(test::await(state().attach()), CoreStartupUnavailable);
    EXPECT_FALSE(state().isAttached());
    EXPECT_EQ(state().container().read(coreStatusProvider), CoreStatus::disconnected);
    EXPECT_FALSE(state().container().read(initProvider));
    EXPECT_EQ(m_inits, 0);

    m_service.reset();
    m_service = service(QStringLiteral(CORE_BINARY));
    auto first = state().attach();
    auto second = state().attach();
    test::await(first);
    test::await(second);
    EXPECT_TRUE(state().isAttached());
    EXPECT_EQ(m_attempts, 2) << "the failed attempt and one shared one";
    EXPECT_EQ(m_inits, 1);
    EXPECT_EQ(state().container().read(coreStatusProvider), CoreStatus::connected);
    EXPECT_TRUE(state().container().read(initProvider));

    test::await(state().attach());
    EXPECT_EQ(m_attempts, 2) << "an attached client does nothing more";
    test::await(m_service->destroy());
}

} // namespace
} // namespace app
