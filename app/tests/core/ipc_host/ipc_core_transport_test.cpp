/*
 * Checks the order in which the IPC host may be used, and how a transport turns incoming frames
 * into a connected signal, a data stream and a disconnect callback. Frames are passed straight to
 * handleFrame, so the tests need no peer to send them. The first byte picks the action: 1
 * completes the signal, 2 reports a disconnect, 3 carries data. The host must be initialised
 * before the transport, and close() is final.
 */
#include "core/ipc_host/ipc_core_transport.h"
#include "support/async.h"

#include <gtest/gtest.h>

namespace app {
namespace {

TEST(IpcHost, EveryOperationBeforeInitIsRefusedAndInitRunsOnce) {
    IpcHost lib;
    const std::vector<std::pair<const char*, std::function<void()>>> operations = {
        {"initApp", [&] { test::await(lib.initApp()); }},
        {"restartIpcServer", [&] { lib.restartIpcServer(QStringLiteral("lumeri_1"), {}); }},
        {"sendIpcMessage", [&] { test::await(lib.sendIpcMessage("x")); }},
        {"stopIpcServer", [&] { test::await(lib.stopIpcServer()); }},
    };
    for (const auto& [name, operation] : operations) {
        SCOPED_TRACE(name);
        try {
            operation();
            // Reached only when the operation returned without throwing; an exception of another
            // type passes the catch and fails the test as well.
            ADD_FAILURE() << "no error";
        } catch (const StateError& error) {
            EXPECT_TRUE(error.message().contains(QStringLiteral("initialise the bindings first")));
        }
    }
    test::await(lib.init());
    EXPECT_THROW(test::await(lib.init()), StateError);
    EXPECT_THROW(test::await(lib.sendIpcMessage("nobody listens")), StateError);
}

class IpcCoreTransportTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::await(m_lib.init());
        m_transport.setDisconnectCallback([this] { ++m_disconnects; });
    }

    static QByteArray frame(char type, const QByteArray& payload = {}) {
        return QByteArray(1, type) + payload;
    }

    IpcHost m_lib;
    // Built from m_lib, so it has to be declared after it; members are destroyed in reverse order,
    // which ends the transport before the host.
    IPCCoreTransport m_transport{QStringLiteral("lumeri_2"), m_lib};
    int m_disconnects = 0;
};

TEST_F(IpcCoreTransportTest, FramesDriveTheSignalsAndTheDataStream) {
    test::await(m_transport.init());
    // Payloads that come before the listener wait for it; a one-byte data frame is an empty one.
    m_transport.handleFrame(frame(3, "first"));
    m_transport.handleFrame(frame(3));
    m_transport.handleFrame(QByteArray());
    m_transport.handleFrame(frame(9));
    m_transport.handleFrame(frame(4, "trouble"));
    std::vector<QByteArray> data;
    m_transport.setDataListener([&](const QByteArray& payload) { data.push_back(payload); });
    EXPECT_EQ(data, (std::vector<QByteArray>{"first", QByteArray()}));

    // Gone before it ever came: the signal stays open, the callback still runs.
    m_transport.handleFrame(frame(2));
    EXPECT_FALSE(m_transport.isCompleted());
    EXPECT_EQ(m_disconnects, 1);

    m_transport.handleFrame(frame(1));
    m_transport.handleFrame(frame(1));
    // Kept across the disconnect below: this copy stays completed while the transport reports not
    // completed, so a disconnect opens a new signal instead of resetting the old one.
    const Completer<> connected = m_transport.connectedSignal();
    EXPECT_TRUE(connected.isCompleted());
    m_transport.handleFrame(frame(2));
    EXPECT_EQ(m_disconnects, 2);
    EXPECT_TRUE(connected.isCompleted());
    EXPECT_FALSE(m_transport.isCompleted());

    m_transport.handleFrame(frame(1));
    test::await(m_transport.close());
    EXPECT_FALSE(m_transport.isCompleted());
    m_transport.handleFrame(frame(3, "after close"));
    m_transport.handleFrame(frame(1));
    m_transport.disconnected();
    EXPECT_EQ(data.size(), 2u);
    EXPECT_FALSE(m_transport.isCompleted());
    // Closed for good: whoever asks for the connected signal now learns it will not come.
    const Completer<> afterClose = m_transport.connectedSignal();
    ASSERT_TRUE(afterClose.isCompleted());
    // isCompleted() is true here because close() ended the signal with an error, not because a
    // connection came; awaiting it therefore throws.
    EXPECT_THROW(
        test::await([](Completer<> signal) -> QCoro::Task<void> { co_await signal; }(afterClose)),
        StateError);
}

TEST_F(IpcCoreTransportTest, ClosingFailsWaitersOfTheOpenSignal) {
    test::await(m_transport.init());
    // Taken while still open, so close() has to fail this very signal; otherwise a coroutine
    // awaiting it would hang.
    const Completer<> connected = m_transport.connectedSignal();
    test::await(m_transport.close());
    EXPECT_THROW(
        test::await([](Completer<> signal) -> QCoro::Task<void> { co_await signal; }(connected)),
        StateError);
}

} // namespace
} // namespace app
