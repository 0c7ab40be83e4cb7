/*
 * Runs FileCache against a local HTTP server, a temporary directory and a clock the tests set by
 * hand, checking when it downloads, what it yields and how it fails. The fixture's server handlers
 * read the body and Cache-Control header a test has chosen, while the cache reads the time through
 * a callback, so a test ages an entry by moving one variable. Streams are flattened into a list of
 * events, which lets a test compare files and the download callback in exact order. Handlers run
 * outside the test's thread, so the state they share with it is atomic or held under a mutex.
 */
#include "common/storage/file_cache.h"

#include "support/async.h"
#include "support/endless_http_server.h"
#include "support/files.h"
#include "support/local_http_server.h"
#include "support/manual_timer_source.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace app {
namespace {

using test::contentOf;

class FileCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& r = m_server.routes();
        r.Get("/logo.png", [this](const httplib::Request&, httplib::Response& res) {
            // Counted before the answer is built, so a test can tell a file served from disk from
            // one fetched again.
            ++m_requests;
            std::lock_guard lock(m_mutex);
            res.set_header("Cache-Control", m_cacheControl);
            res.set_content(m_body, "image/png");
        });
        r.Get("/missing.png",
              [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        // 4096 bytes against the 1024 allowed in the options below, so this answer must be refused
        // for its size.
        r.Get("/huge.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(4096, 'x'), "image/png");
        });
        // A byte now and then, each well within the wait for the next: only the limit on the
        // whole download ends it.
        r.Get("/drip.png", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("image/png", [this](size_t, httplib::DataSink& sink) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                ++m_dripped;
                // Returning false ends the response. The flag is needed for a connection that is
                // still open at the end of a test, where the write alone would go on succeeding.
                return !m_stopDripping && sink.write("#", 1);
            });
        });
        m_server.start();
        // Reads the member at each call, so changing m_now also moves the time for a cache that
        // was built earlier.
        m_options.now = [this] { return m_now; };
        m_options.maxBytes = 1024;
    }

    // Changes what later requests for /logo.png get. Body and header are set under one lock, so a
    // handler never pairs a new body with an old header.
    void serve(const std::string& body, const std::string& cacheControl) {
        std::lock_guard lock(m_mutex);
        m_body = body;
        m_cacheControl = cacheControl;
    }

    struct Run {
        std::vector<CachedFile> files;
        std::vector<std::string> events;
    };

    // Reads the whole stream, noting each file and the onDownloaded call in order.
    Run stream(FileCache& cache, const std::string& url) {
        Run run;
        // The coroutine uses its captures through this lambda object, so the object has to live
        // until the coroutine ends. Naming it and awaiting it before the return ensures that.
        auto read = [&]() -> QCoro::Task<void> {
            auto gen = cache.getFileStreamV2(QString::fromStdString(url),
                                             [&] { run.events.push_back("downloaded"); });
            QCORO_FOREACH(const CachedFile& file, gen) {
                run.files.push_back(file);
                // The content is read as soon as the file is yielded, so the event shows what the
                // path held then and not after a later refresh.
                run.events.push_back("file " + contentOf(file.path).toStdString());
            }
        };
        test::await(read());
        return run;
    }

    // Runs before the fixture's members are destroyed, so a dripping handler is told to finish
    // before the server goes away.
    void TearDown() override { m_stopDripping = true; }

    std::string url(const std::string& path) const { return m_server.url(path); }

    test::LocalHttpServer m_server;
    QTemporaryDir m_dir;
    FileCache::Options m_options;
    // A fixed instant, so expected expiry times can be compared exactly.
    QDateTime m_now = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
    std::atomic<int> m_requests{0};
    std::atomic<int> m_dripped{0};
    std::atomic<bool> m_stopDripping{false};
    // Guards m_body and m_cacheControl, which the test writes and the handler reads.
    std::mutex m_mutex;
    std::string m_body = "v1";
    std::string m_cacheControl = "public, max-age=3600";
};

// The file comes first and the callback second: a reader already has the file when it is told of
// the download.
TEST_F(FileCacheTest, NothingCachedDownloadsOnceAndReports) {
    FileCache cache(m_dir.path(), m_options);
    const Run run = stream(cache, url("/logo.png"));
    ASSERT_EQ(run.files.size(), 1u);
    EXPECT_EQ(run.events, (std::vector<std::string>{"file v1", "downloaded"}));
    EXPECT_EQ(run.files[0].url, QString::fromStdString(url("/logo.png")));
    EXPECT_TRUE(run.files[0].path.endsWith(QLatin1String(".png")));
    EXPECT_EQ(run.files[0].validTill, m_now.addSecs(3600));
    EXPECT_EQ(cache.lookup(run.files[0].url), run.files[0]);
    // The file is for its owner alone. Qt reports the current user's rights as well as the
    // owner's, hence the doubled flags.
    EXPECT_EQ(QFile::permissions(run.files[0].path),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
}

TEST_F(FileCacheTest, FreshFileIsServedWithoutDownloading) {
    FileCache cache(m_dir.path(), m_options);
    stream(cache, url("/logo.png"));
    const int before = m_requests;
    // One second short of the 3600 that the header allows, so the entry is still fresh.
    m_now = m_now.addSecs(3599);
    const Run run = stream(cache, url("/logo.png"));
    EXPECT_EQ(run.events, (std::vector<std::string>{"file v1"}));
    EXPECT_EQ(m_requests, before);
}

TEST_F(FileCacheTest, StaleFileIsServedThenRefreshed) {
    FileCache cache(m_dir.path(), m_options);
    stream(cache, url("/logo.png"));
    // One second past the 3600, so the old file is yielded at once and the new one follows in the
    // same stream.
    m_now = m_now.addSecs(3601);
    serve("v2", "max-age=60");
    const Run run = stream(cache, url("/logo.png"));
    // No onDownloaded: there was a file already.
    EXPECT_EQ(run.events, (std::vector<std::string>{"file v1", "file v2"}));
    ASSERT_EQ(run.files.size(), 2u);
    // The new expiry counts from the moved clock and the new header, 60 seconds on, not from the
    // first download.
    EXPECT_EQ(run.files[1].validTill, m_now.addSecs(60));
    EXPECT_EQ(contentOf(cache.lookup(run.files[1].url)->path), "v2");
}

TEST_F(FileCacheTest, ValidityFollowsCacheControl) {
    struct Case {
        std::string header;
        qint64 seconds;
    };
    // The directive is matched whatever its case, and other directives around it are skipped over.
    // no-store wins over a max-age beside it, giving 0 and not 100.
    const Case cases[] = {
        {"max-age=120", 120}, {"public, MAX-AGE=5, must-revalidate", 5},
        {"no-cache", 0},      {"no-store, max-age=100", 0},
        {"", 7 * 24 * 3600},
    };
    for (const auto& c : cases) {
        FileCache cache(m_dir.path(), m_options);
        serve("v", c.header);
        // All cases share one directory and address, so download has to ask the server even when
        // the previous case left a valid entry. Otherwise the second case would still show 120
        // seconds.
        const CachedFile file =
            test::await(cache.download(QString::fromStdString(url("/logo.png"))));
        EXPECT_EQ(file.validTill, m_now.addSecs(c.seconds)) << c.header;
    }
}

TEST_F(FileCacheTest, OfflineGivesWhatTheCacheHas) {
    FileCache cache(m_dir.path(), m_options);
    const std::string address = url("/logo.png");
    stream(cache, address);
    m_server.stop();
    // 7200 seconds is past the 3600 allowed, so the cache has reason to try the stopped server.
    m_now = m_now.addSecs(7200);
    // Stale and offline: the cached file only.
    EXPECT_EQ(stream(cache, address).events, (std::vector<std::string>{"file v1"}));
    // Nothing cached and offline: an empty stream and no error.
    EXPECT_TRUE(stream(cache, url("/other.png")).events.empty());
}

TEST_F(FileCacheTest, FailedDownloadsEndTheStreamQuietly) {
    FileCache cache(m_dir.path(), m_options);
    // One address for each kind of failure: an error status, a body over the limit, a scheme that
    // is not HTTP and text that is no URL. The stream hides the error from its reader, while a
    // direct download throws it.
    for (const std::string& address :
         {url("/missing.png"), url("/huge.png"), std::string("file:///etc/hostname"),
          std::string("not an address")}) {
        EXPECT_TRUE(stream(cache, address).events.empty()) << address;
        EXPECT_THROW(test::await(cache.download(QString::fromStdString(address))), DownloadError)
            << address;
    }
}

// A peer that sends a byte now and then, never pausing for as long as one wait, is cut off at
// the limit on the whole download, and nothing is cached.
TEST_F(FileCacheTest, ADripEndsAtTheWholeDownloadLimit) {
    // Time for the timeouts passes only through advance, so the test need not wait a minute.
    // Declared before the cache, it also outlives it.
    test::ManualTimerSource timers;
    m_options.timers = &timers;
    m_options.totalTimeout = std::chrono::seconds(60);
    FileCache cache(m_dir.path(), m_options);
    auto download = cache.download(QString::fromStdString(url("/drip.png")));
    // Waits until the answer is under way, so the limit is tested on a running transfer and not on
    // a connection attempt.
    ASSERT_TRUE(test::runUntil([&] { return m_dripped > 3; }));
    timers.advance(std::chrono::seconds(59));
    const int dripped = m_dripped;
    // More bytes after 59 of the 60 seconds show that the download has not been cut off early. The
    // one second added next reaches the limit exactly.
    ASSERT_TRUE(test::runUntil([&] { return m_dripped > dripped + 3; }));
    timers.advance(std::chrono::seconds(1));
    try {
        test::await(std::move(download));
        ADD_FAILURE() << "the drip was taken";
    } catch (const DownloadError& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("longer than 60 s")))
            << error.message().toStdString();
    }
    EXPECT_EQ(cache.lookup(QString::fromStdString(url("/drip.png"))), std::nullopt);
}

// An image that never ends, sent as fast as the connection takes it: the download fails at its
// bound, and the server gets no further than the bound and the buffers on the way.
TEST_F(FileCacheTest, AFastEndlessAnswerEndsAtItsBound) {
    // Neither framing announces a length, so the size can only be checked while the bytes arrive.
    for (const auto framing : {test::EndlessHttpServer::Framing::chunked,
                               test::EndlessHttpServer::Framing::closeDelimited}) {
        test::EndlessHttpServer server(framing);
        FileCache::Options options = m_options;
        options.maxBytes = qint64(8) << 20;
        FileCache cache(m_dir.path(), options);
        try {
            test::await(cache.download(server.address("/endless.png")));
            ADD_FAILURE() << "an endless image was cached";
        } catch (const DownloadError& e) {
            EXPECT_TRUE(e.message().contains("larger than 8388608 bytes"))
                << e.message().toStdString();
        }
        // The bound of 8 MiB plus 40 MiB for buffers, 48 MiB in all. A client that merely stopped
        // storing but kept reading would let the server run past this.
        EXPECT_LE(server.sent(), (8LL << 20) + (40LL << 20)) << server.sent();
    }
}

TEST_F(FileCacheTest, BrokenEntryCountsAsNone) {
    FileCache cache(m_dir.path(), m_options);
    const Run first = stream(cache, url("/logo.png"));
    ASSERT_EQ(first.files.size(), 1u);
    // The metadata lies beside the image under the same name with another extension.
    QFile meta(QString(first.files[0].path).replace(QLatin1String(".png"), QLatin1String(".json")));
    ASSERT_TRUE(meta.open(QIODevice::WriteOnly | QIODevice::Truncate));
    meta.write("{not json");
    meta.close();
    EXPECT_EQ(cache.lookup(first.files[0].url), std::nullopt);
    // The callback fires again, so an unreadable entry is treated like a first download and not
    // like a stale file.
    EXPECT_EQ(stream(cache, url("/logo.png")).events,
              (std::vector<std::string>{"file v1", "downloaded"}));

    // A missing data file does too.
    ASSERT_TRUE(QFile::remove(first.files[0].path));
    // The stream above has written good metadata again, so only the missing image can make this
    // lookup fail.
    EXPECT_EQ(cache.lookup(first.files[0].url), std::nullopt);
}

} // namespace
} // namespace app
