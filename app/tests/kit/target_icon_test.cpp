/*
 * Runs the icon item end to end against a local server: an item built from QML text fetches its
 * address, the picture lands in a file cache, and the fake services record the address. The tests
 * wait until the item's source reports a file, then search its children for a visible picture or
 * the visible fallback glyph. The request counter and the recorded list tell a download from a
 * cache hit, so a second icon of the same address must leave both unchanged.
 */
#include "common/storage/file_cache.h"
#include "kit/icons.h"
#include "kit/picture.h"
#include "kit/target_icon.h"

#include "support/async.h"
#include "support/fake_target_icons.h"
#include "support/local_http_server.h"
#include "support/local_https_server.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>

namespace app::kit {
namespace {

// A 16 × 16 PNG.
const char* const kPng =
    "iVBORw0KGgoAAAANSUhEUgAAABAAAAAQCAYAAAAf8/9hAAAAO0lEQVR4nGNgoAV4FsjwHxumSDNRhhDSjNcQYjVjNYRUzR"
    "iGjBpABQMojkaqJCRiDcGrmZAhRGkmFQAAxihY+Mi0AvoAAAAASUVORK5CYII=";

// Members are destroyed in reverse order: the engine goes first, then the services, the cache they
// were built on, and the directory under that cache. Icons are locals of a test body, so they are
// gone before the engine that created them.
class TargetIconTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& routes = m_server.routes();
        routes.Get("/icon.png", [this](const httplib::Request&, httplib::Response& res) {
            ++m_requests;
            res.set_content(QByteArray::fromBase64(kPng).toStdString(), "image/png");
        });
        routes.Get("/missing.png",
                   [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        // Both routes are registered before the start, so the route table does not change while
        // the server's threads read it.
        m_server.start();
        m_cache = std::make_unique<FileCache>(m_dir.path());
        m_icons = std::make_shared<test::FakeTargetIcons>(*m_cache);
        setTargetIconServices(m_icons);
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    }

    // The services are set through a free function, not held by the engine, so they must be
    // cleared here or the next test would find this one's.
    void TearDown() override { setTargetIconServices(nullptr); }

    // The text is pasted into a QML string literal unescaped, so it must hold no quote or
    // backslash. create() hands the root object to the caller, hence the unique_ptr; a component
    // that fails to compile gives null, and the expectation prints its error.
    std::unique_ptr<QQuickItem> icon(const QString& text) {
        QQmlComponent component(&m_engine);
        component.setData(
            QStringLiteral(
                "import Lumeri.Kit\nCommonTargetIcon { width: 24; height: 24; icon: \"%1\" }")
                .arg(text)
                .toUtf8(),
            QUrl::fromLocalFile(QDir::tempPath() + QStringLiteral("/icon.qml")));
        std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem*>(component.create()));
        EXPECT_TRUE(item) << component.errorString().toStdString();
        return item;
    }

    static ImageCacheSource* sourceOf(QQuickItem* item) {
        return item->findChild<ImageCacheSource*>();
    }

    // The fallback glyph is shown: a visible text of the fallback icon.
    static bool showsFallback(QQuickItem* item) {
        // The search covers every depth of the object tree. An item without a text property yields
        // an empty string, and isVisible() is also false under a hidden parent.
        for (QQuickItem* child : item->findChildren<QQuickItem*>()) {
            if (child->property("text").toString() == Icons::fallback() && child->isVisible()) {
                return true;
            }
        }
        return false;
    }

    static bool showsPicture(QQuickItem* item) {
        for (Picture* picture : item->findChildren<Picture*>()) {
            if (picture->status() == Picture::Ready && picture->isVisible()) {
                return true;
            }
        }
        return false;
    }

    QString url(const char* path) const { return QString::fromStdString(m_server.url(path)); }

    test::LocalHttpServer m_server;
    QTemporaryDir m_dir;
    std::unique_ptr<FileCache> m_cache;
    std::shared_ptr<test::FakeTargetIcons> m_icons;
    // Atomic because the server's threads count while the test thread reads.
    std::atomic<int> m_requests{0};
    QQmlEngine m_engine;
};

TEST_F(TargetIconTest, DownloadedOnceRecordedOnceThenShownFromTheCache) {
    const QString address = url("/icon.png");
    auto first = icon(address);
    ASSERT_TRUE(first);
    ImageCacheSource* source = sourceOf(first.get());
    ASSERT_TRUE(source);
    ASSERT_TRUE(test::runUntil([&] { return !source->file().isEmpty(); }));
    EXPECT_TRUE(showsPicture(first.get()));
    EXPECT_FALSE(showsFallback(first.get()));
    ASSERT_TRUE(test::runUntil([&] { return m_icons->recorded.size() == 1; }));
    EXPECT_EQ(m_icons->recorded, QStringList{address});
    EXPECT_EQ(m_requests, 1);

    // Another icon of the address shows the cached copy at once, without a request or a record.
    auto second = icon(address);
    ASSERT_TRUE(second);
    EXPECT_FALSE(sourceOf(second.get())->file().isEmpty());
    EXPECT_TRUE(showsPicture(second.get()));
    // The condition never holds, so this waits out the full 200 ms, time for an unwanted request
    // or record to turn up before the counts are checked.
    test::runUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(m_requests, 1);
    EXPECT_EQ(m_icons->recorded.size(), 1);
}

TEST_F(TargetIconTest, FailuresAndOtherKindsShowTheFallback) {
    auto missing = icon(url("/missing.png"));
    ASSERT_TRUE(missing);
    EXPECT_TRUE(showsFallback(missing.get()));
    // The fallback is checked on both sides of this wait: while the request is under way, and
    // after the 404 has had time to arrive.
    test::runUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_TRUE(sourceOf(missing.get())->file().isEmpty());
    EXPECT_TRUE(showsFallback(missing.get()));
    EXPECT_TRUE(m_icons->recorded.isEmpty());

    auto none = icon(QString());
    EXPECT_TRUE(showsFallback(none.get()));

    auto inline_ = icon(QStringLiteral("data:image/png;base64,") + QString::fromLatin1(kPng));
    EXPECT_TRUE(showsPicture(inline_.get()));
    EXPECT_FALSE(showsFallback(inline_.get()));

    // Data that decodes but is no image.
    auto broken = icon(QStringLiteral("data:image/png;base64,aGVsbG8="));
    EXPECT_TRUE(showsFallback(broken.get()));
    // Only the /icon.png route counts, so the request for /missing.png above leaves this at 0.
    EXPECT_EQ(m_requests, 0);
}

// The addresses profiles give are https ones: the same download, record and cache over TLS.
TEST_F(TargetIconTest, AnHttpsAddressIsDownloadedRecordedAndCached) {
    // Trust comes before any icon connects: a refused certificate would end the handshake, and the
    // file would stay empty.
    test::trustTestCertificateAuthority();
    test::LocalHttpsServer server;
    ASSERT_TRUE(server.valid());
    std::atomic<int> requests{0};
    server.routes().Get("/group.png", [&](const httplib::Request&, httplib::Response& res) {
        ++requests;
        res.set_content(QByteArray::fromBase64(kPng).toStdString(), "image/png");
    });
    server.start();
    const QString address = QStringLiteral("https://127.0.0.1:%1/group.png").arg(server.port());

    auto first = icon(address);
    ASSERT_TRUE(first);
    ASSERT_TRUE(test::runUntil([&] { return !sourceOf(first.get())->file().isEmpty(); }));
    EXPECT_TRUE(showsPicture(first.get()));
    ASSERT_TRUE(test::runUntil([&] { return m_icons->recorded.size() == 1; }));
    EXPECT_EQ(m_icons->recorded, QStringList{address});

    auto again = icon(address);
    EXPECT_TRUE(showsPicture(again.get()));
    test::runUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(m_icons->recorded.size(), 1);
    // The handler counts through a reference to a local declared after the server, which would be
    // destroyed first; stopping here ends the requests before that.
    server.stop();
}

} // namespace
} // namespace app::kit
