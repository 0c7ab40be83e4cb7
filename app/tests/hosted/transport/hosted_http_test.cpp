/*
 * Tests the direct hosted HTTP client against local servers: how many bytes it accepts, how it
 * decodes them, and how a request ends when the peer or the caller does not let it finish
 * normally. The hostile-peer tests give the client a manual clock, so a timeout can fire only when
 * the test advances it. The gate tests cover the limit on bodies read at the same time, which
 * works by leases that are queued, released and cancelled. The remaining tests cover deleting a
 * client during a handshake and cancelling a single request. A broken size or content rule shows
 * up as the response stage, an HTTP or network failure as HttpClientError.
 */
#include "hosted/transport/hosted_http.h"

#include "support/async.h"
#include "support/local_http_server.h"
#include "support/local_https_server.h"
#include "transport_test_support.h"

#include "support/manual_timer_source.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <zlib.h>

namespace app {
namespace {

using test::runInto;

// Only the transport exception is caught. Any other type passes through and fails the calling
// test, so a wrong error is not mistaken for a wrong stage.
HostedFallbackErrorStage stageOf(const std::function<void()>& run) {
    try {
        run();
    } catch (const HostedFallbackTransportException& e) {
        return e.stage();
    }
    ADD_FAILURE() << "no HostedFallbackTransportException";
    return HostedFallbackErrorStage::unknown;
}

class BoundedResponseTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_server.routes().Get("/exact", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(std::string(std::stoi(req.get_param_value("n")), 'a'), "text/plain");
        });
        m_server.routes().Get("/chunked", [](const httplib::Request& req, httplib::Response& res) {
            const int n = std::stoi(req.get_param_value("n"));
            // Chunked answers carry no Content-Length, so the client can hold the limit only by
            // counting as it reads.
            res.set_chunked_content_provider("text/plain", [n](size_t, httplib::DataSink& sink) {
                // For n = 1000 a part is 251 bytes: three full parts make 753, and the last write
                // is cut to 247. For n = 1001 the last one is 248.
                const std::string part(n / 4 + 1, 'c');
                for (int sent = 0; sent < n; sent += int(part.size())) {
                    sink.write(part.data(), std::min<size_t>(part.size(), n - sent));
                }
                sink.done();
                return true;
            });
        });
        m_server.routes().Get("/announced", [](const httplib::Request&, httplib::Response& res) {
            // Announces 3 MiB and sends it: the client must refuse before reading.
            res.set_content(std::string(3 * 1024 * 1024, 'x'), "application/octet-stream");
        });
        m_server.routes().Get("/json", [](const httplib::Request& req, httplib::Response& res) {
            // The mixed case and the charset parameter are deliberate: the client must still
            // recognise the type as JSON.
            res.set_content(req.get_param_value("body"), "Application/JSON; charset=utf-8");
        });
        m_server.routes().Get("/status", [](const httplib::Request&, httplib::Response& res) {
            res.status = 503;
            res.set_content("busy", "text/plain");
        });
        m_server.start();
        m_client = createHostedDirectHttpClient({});
    }

    HostedHttpResponse get(const std::string& path, qint64 limit,
                           HostedResponseType type = HostedResponseType::json) {
        HostedHttpOptions options;
        options.responseType = type;
        return test::await(requestHostedBoundedResponse(
            *m_client, QUrl(QString::fromStdString(m_server.url(path))), std::nullopt, limit,
            options));
    }

    test::LocalHttpServer m_server;
    std::unique_ptr<HostedHttpClient> m_client;
};

TEST_F(BoundedResponseTest, BodiesUpToTheLimitAndNotOneByteMore) {
    // `/exact` announces its length and `/chunked` does not, so the same limit is checked against
    // a header and against a running count.
    for (const char* route : {"/exact", "/chunked"}) {
        const std::string at = std::string(route) + "?n=1000";
        const auto response = get(at, 1000, HostedResponseType::bytes);
        EXPECT_EQ(std::get<QByteArray>(response.data).size(), 1000) << route;
        EXPECT_EQ(stageOf([&] { get(std::string(route) + "?n=1001", 1000); }),
                  HostedFallbackErrorStage::response)
            << route;
    }
    // Uses the real control-plane limit, which the announced 3 MiB exceed.
    EXPECT_EQ(stageOf([&] { get("/announced", byteLimit(HostedResponseSizeLimit::controlPlane)); }),
              HostedFallbackErrorStage::response);
    // A limit above the fixed maximum, or below zero, is a caller's mistake and gives
    // ArgumentError, not a response failure.
    EXPECT_THROW(get("/exact?n=1", kHostedMaximumResponseBytes + 1), ArgumentError);
    EXPECT_THROW(get("/exact?n=1", -1), ArgumentError);
}

TEST_F(BoundedResponseTest, DecodesAsAsked) {
    // JSON is parsed only if it can be: an empty or broken body comes back as text without an
    // error. Asking for plain leaves even valid JSON as text.
    EXPECT_EQ(std::get<QString>(get("/json?body=", 100).data), QString());
    EXPECT_EQ(std::get<QString>(get("/json?body=%7Bbroken", 100).data), "{broken");
    EXPECT_EQ(std::get<Json>(get("/json?body=%7B%22a%22%3A1%7D", 100).data), Json({{"a", 1}}));
    EXPECT_EQ(
        std::get<QString>(get("/json?body=%7B%22a%22%3A1%7D", 100, HostedResponseType::plain).data),
        "{\"a\":1}");
    try {
        get("/status", 100);
        ADD_FAILURE();
    } catch (const HttpClientError& e) {
        // A 503 within the size limit is an ordinary HTTP error that carries its status; it is not
        // a transport exception with a stage.
        EXPECT_EQ(e.kind(), HttpErrorKind::badResponse);
        EXPECT_EQ(e.statusCode(), std::optional<int>(503));
    }
}

// The body of a gzip answer whose content is `size` zero bytes: a few kilobytes that unpack to
// far more than any limit.
std::string gzipOfZeros(size_t size) {
    z_stream stream{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer, which the
    // Content-Encoding of the answer needs.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    const std::string zeros(1024 * 1024, '\0');
    std::string out;
    char buffer[64 * 1024];
    // One zero block of 1 MiB is fed again and again, so 64 MiB take 64 rounds without ever being
    // held in memory. A size of zero would skip the loop and give an empty string, not an empty
    // gzip stream.
    for (size_t left = size; left > 0;) {
        const size_t piece = std::min(left, zeros.size());
        left -= piece;
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
        stream.avail_in = uInt(piece);
        do {
            // The output buffer is emptied after each call. A call that fills it may have more to
            // give, so the loop goes on until one leaves room, which also means the input is used
            // up.
            stream.next_out = reinterpret_cast<Bytef*>(buffer);
            stream.avail_out = sizeof buffer;
            // `left` is already reduced, so it is zero exactly in the last round, and only then is
            // the stream finished.
            deflate(&stream, left == 0 ? Z_FINISH : Z_NO_FLUSH);
            out.append(buffer, sizeof buffer - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return out;
}

// Peers that keep every single wait short: one drips a byte at a time, one sends a gzip bomb.
// The request ends on its whole-request deadline, or as soon as the reply fails, not after a
// wait that never comes (the clock here moves only when the test moves it).
class HostilePeerTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_server.routes().Get("/drip", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider(
                "application/octet-stream", [this](size_t, httplib::DataSink& sink) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    // Returning false once the test is over stops the drip, which has no end of
                    // its own.
                    return !m_stop && sink.write("#", 1);
                });
        });
        const std::string bomb = gzipOfZeros(64 * 1024 * 1024);
        m_server.routes().Get("/bomb", [bomb](const httplib::Request&, httplib::Response& res) {
            res.set_header("Content-Encoding", "gzip");
            res.set_content(bomb, "application/octet-stream");
        });
        m_server.start();
        // The client's timers come from the manual source, so real time passing during a test
        // cannot trigger its deadlines.
        m_client = createHostedDirectHttpClient({}, HostedTransportTime{&m_timers, {}});
    }
    // Runs before the members are destroyed, so the drip is told to stop while the server still
    // exists.
    void TearDown() override { m_stop = true; }

    // Starts a bounded request for `path`; its outcome lands in `outcome`.
    void start(const std::string& path) {
        HostedHttpOptions options;
        options.responseType = HostedResponseType::bytes;
        // More than the 20 s the drip test advances at a time, so this wait alone cannot end the
        // request.
        options.receiveTimeout = std::chrono::seconds(30);
        m_running = runInto(requestHostedBoundedResponse(
                                *m_client, QUrl(QString::fromStdString(m_server.url(path))),
                                std::nullopt, kHostedMaximumResponseBytes, options),
                            m_outcome);
    }
    HttpClientError failure() {
        try {
            test::await(test::awaitCompleter(m_outcome));
        } catch (const HttpClientError& e) {
            return e;
        } catch (const std::exception& e) {
            ADD_FAILURE() << "other error: " << e.what();
        }
        ADD_FAILURE() << "no HttpClientError";
        // Gives the caller something to inspect. The failure is already recorded, so a check that
        // happens to pass on `unknown` cannot make the test succeed.
        return HttpClientError(HttpErrorKind::unknown, {});
    }

    test::LocalHttpServer m_server;
    test::ManualTimerSource m_timers;
    std::unique_ptr<HostedHttpClient> m_client;
    std::atomic<bool> m_stop{false};
    Completer<HostedHttpResponse> m_outcome;
    QCoro::Task<void> m_running;
};

TEST_F(HostilePeerTest, ADripEndsAtTheWholeRequestDeadline) {
    start("/drip");
    // Twenty seconds at a time, each with bytes in between: no single wait reaches its 30 s.
    for (auto passed = std::chrono::seconds(0); !m_outcome.isCompleted();
         passed += std::chrono::seconds(20)) {
        // Bounds the loop: if the deadline never fires, the test fails after the limit has gone by
        // instead of running on.
        ASSERT_LE(passed, kHostedWholeRequestLimit) << "still open past the deadline";
        // The client re-arms its wait only once it has read a byte, which lags the server's send.
        const auto started = m_timers.startedCount();
        ASSERT_TRUE(test::spinUntil(
            [&] { return m_timers.startedCount() > started || m_outcome.isCompleted(); }));
        m_timers.advance(std::chrono::seconds(20));
        test::spin(std::chrono::milliseconds(10));
    }
    const HttpClientError error = failure();
    EXPECT_EQ(error.kind(), HttpErrorKind::receiveTimeout);
    // A single wait running out has the same kind, so the message is what shows that the
    // whole-request deadline ended it.
    EXPECT_EQ(error.message(), QStringLiteral("The request took longer than allowed."));
}

TEST_F(HostilePeerTest, AGzipBombEndsWithTheRepliesOwnError) {
    start("/bomb");
    // The clock is never advanced here, so completion cannot come from a timeout.
    ASSERT_TRUE(test::spinUntil([&] { return m_outcome.isCompleted(); }));
    const HttpClientError error = failure();
    EXPECT_NE(error.kind(), HttpErrorKind::receiveTimeout);
    EXPECT_NE(error.kind(), HttpErrorKind::cancel);
}

TEST(BodyGateTest, TwoBodiesAtATimeInArrivalOrder) {
    // Two leases are out at once, so later requests queue. Both are held in variables because the
    // test decides when each is given back.
    const auto gate = HostedResponseBodyGate::create();
    const auto first = test::await(gate->acquire({}));
    const auto second = test::await(gate->acquire({}));
    Completer<std::shared_ptr<HostedResponseBodyLease>> third;
    Completer<std::shared_ptr<HostedResponseBodyLease>> fourth;
    HostedCancelToken fourthToken;
    runInto(gate->acquire({}), third);
    runInto(gate->acquire(fourthToken), fourth);
    EXPECT_FALSE(third.isCompleted());
    // A cancelled waiter fails at once, without waiting for a free place.
    fourthToken.cancel("gone");
    ASSERT_TRUE(fourth.isCompleted());
    try {
        // A token that is already cancelled is refused on entry, so the request never joins the
        // queue.
        test::await(gate->acquire(fourthToken));
        ADD_FAILURE();
    } catch (const HttpClientError& e) {
        EXPECT_EQ(e.kind(), HttpErrorKind::cancel);
    }
    first->release();
    // A second release of the same lease must do nothing. If it counted, the place just passed to
    // the third waiter would be freed as well, and `active` below would be 1 instead of 2.
    first->release();
    ASSERT_TRUE(third.isCompleted());
    EXPECT_EQ(gate->active(), 2);
    second->release();
    // The lease kept in `third` still takes up a place.
    EXPECT_EQ(gate->active(), 1);
}

TEST(BodyGateTest, CancelPendingFailsWaitersAndLaterAcquires) {
    const auto gate = HostedResponseBodyGate::create();
    const auto a = test::await(gate->acquire({}));
    const auto b = test::await(gate->acquire({}));
    Completer<std::shared_ptr<HostedResponseBodyLease>> waiters[2];
    runInto(gate->acquire({}), waiters[0]);
    runInto(gate->acquire({}), waiters[1]);
    // This closes the queue for good: both waiters fail, and so does the acquire that comes
    // afterwards.
    gate->cancelPending();
    for (auto& waiter : waiters) {
        ASSERT_TRUE(waiter.isCompleted());
        EXPECT_EQ(
            stageOf([&] { test::await([](auto w) -> QCoro::Task<void> { co_await w; }(waiter)); }),
            HostedFallbackErrorStage::response);
    }
    EXPECT_EQ(stageOf([&] { test::await(gate->acquire({})); }), HostedFallbackErrorStage::response);
    // Leases handed out earlier are not revoked; they are returned as usual and the count goes
    // down to zero.
    a->release();
    b->release();
    EXPECT_EQ(gate->active(), 0);
}

// Qt's network thread reports a finished handshake to this thread by a blocking call. A client
// deleted while that call waits must neither hold the event loop nor leave the thread behind.
TEST(HostedHttpClientTest, DeletingAClientMidHandshakeDoesNotBlock) {
    test::trustTestCertificateAuthority();
    test::LocalHttpsServer server;
    server.routes().Get("/", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("ok", "text/plain");
    });
    server.start();
    auto client = createHostedDirectHttpClient({});
    // Becomes null when the manager is destroyed, which lets the test see that happen after the
    // client itself has gone.
    QPointer<QNetworkAccessManager> network = &client->network();
    QNetworkReply* reply = network->get(
        QNetworkRequest(QUrl(QStringLiteral("https://127.0.0.1:%1/").arg(server.port()))));
    QCoreApplication::processEvents();
    // The handshake ends on the network thread while this one is busy, so its report waits.
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    QElapsedTimer timer;
    timer.start();
    client.reset();
    EXPECT_LT(timer.elapsed(), 2000);
    // The reply belongs to the manager, which still exists here because no events have run since
    // the reset. The abort must already have finished it.
    EXPECT_TRUE(reply->isFinished());
    // The manager goes from the event loop once its thread has taken the abort.
    QElapsedTimer waited;
    waited.start();
    // The manager's deletion needs the event loop, so the loop is run by hand, for ten seconds at
    // most.
    while (network && waited.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    EXPECT_TRUE(network.isNull());
}

TEST(CancelableRequestTest, CancelActsOnce) {
    int calls = 0;
    // The response is never completed; only the number of callback runs matters.
    HostedCancelableRequest request(std::make_shared<Completer<HostedHttpResponse>>(),
                                    [&calls] { ++calls; });
    request.cancel();
    request.cancel();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(request.isCancelled());
}

// Off until a cancellation that comes before the request is under way is sure to end it: now and
// then the response never completes and the test waits for ever.
TEST(CancelableRequestTest, ADirectRequestThatLosesEndsWithTheCancellation) {
    test::LocalHttpServer server;
    std::atomic<bool> release{false};
    server.routes().Get("/slow", [&](const httplib::Request&, httplib::Response& res) {
        for (int i = 0; i < 500 && !release; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Sent after at most 500 waits of 10 ms, about five seconds, or sooner once `release` is
        // set.
        res.set_content("late", "text/plain");
    });
    server.start();
    const auto base = createHostedDirectHttpClient({});
    HostedCancelableRequest request = startHostedBoundedDirectRequest(
        *base, QUrl(QString::fromStdString(server.url("/slow"))), 100, {});
    request.cancel();
    try {
        test::await([](Completer<HostedHttpResponse> r) -> QCoro::Task<HostedHttpResponse> {
            co_return co_await r;
        }(request.response()));
        ADD_FAILURE();
    } catch (const HttpClientError& e) {
        EXPECT_EQ(e.kind(), HttpErrorKind::cancel);
        EXPECT_STREQ(e.what(), "Hosted route race lost.");
    }
    release = true;
}

} // namespace
} // namespace app
