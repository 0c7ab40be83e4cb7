/*
 * Drives ProvidersModel against the fixture's core: provider records from the core go into
 * providersProvider, the model works on them, and the outcome is read from the provider file, the
 * request counts of m_handler and the fixture's recorded feedback. Feedback has two channels,
 * notices for uploads and messages for a single sync, and the tests count them apart. The
 * fixture's cases call runProviders before they build a model, since that starts the configuration
 * and fills the list.
 */
#include "controller/action_fixture.h"
#include "providers/app/runtime.h"
#include "proxies/fake_proxies_commands.h"
#include "proxies/providers_page.h"

#include <QFile>

namespace app::test {
namespace {

using proxies::ProvidersModel;

class ProvidersPageTest : public ActionFixture {
protected:
    void SetUp() override {
        ActionFixture::SetUp();
        // The client's proxies commands, over this case's actions.
        proxies::setProxiesCommands(std::make_shared<FakeProxiesCommands>(container()));
    }
    // Mirrors SetUp: the fake keeps a bare pointer to the container, so it is dropped before the
    // fixture goes.
    void TearDown() override {
        proxies::setProxiesCommands(nullptr);
        ActionFixture::TearDown();
    }

    // A file provider whose file the test names, and the core's list of it.
    void runProviders() {
        m_providerFile = at("providers/local.yaml");
        runConfig(QStringLiteral("proxy-providers:\n"
                                 "  local: {type: file, path: %1}\n"
                                 "proxies: []\n")
                      .arg(m_providerFile));
        m_providers = await(m_controller->getExternalProviders());
        // A failed ASSERT leaves just this helper, not the calling test; the state below is then
        // not set.
        ASSERT_EQ(m_providers.size(), 1u);
        container().notifier(providersProvider)->setState(m_providers);
    }

    // Puts the bytes in a folder apart from the provider's own, so a match in m_providerFile has
    // to come from the upload.
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = at("picked/") + name;
        put(path, bytes);
        return path;
    }

    QString m_providerFile;
    std::vector<ExternalProvider> m_providers;
};

TEST_F(ProvidersPageTest, AnUploadLandsInTheProviderFileAndInvalidUtf8NeverReachesTheCore) {
    runProviders();
    ProvidersModel model(container());
    ASSERT_EQ(model.count(), 1);
    const QByteArray content =
        "proxies:\n  - {name: a, type: socks5, server: 127.0.0.1, port: 1}\n";
    await(model.uploadFile(QStringLiteral("local"), write("good.yaml", content)));
    QFile landed(m_providerFile);
    ASSERT_TRUE(landed.open(QIODevice::ReadOnly));
    EXPECT_EQ(landed.readAll(), content);
    EXPECT_TRUE(m_feedback->notices.empty());
    // The list takes the core's new record.
    EXPECT_EQ(container().read(providersProvider).front().count, 1);

    const int sent = m_handler->count(ActionMethod::sideLoadExternalProvider);
    // 0xC3 opens a two-byte UTF-8 sequence, but 0x28 is no continuation byte; the unchanged
    // request count shows that the bytes are checked before the send.
    await(model.uploadFile(QStringLiteral("local"), write("bad.yaml", "proxies: \xC3\x28\n")));
    EXPECT_EQ(m_handler->count(ActionMethod::sideLoadExternalProvider), sent);
    ASSERT_EQ(m_feedback->notices.size(), 1u);
    EXPECT_FALSE(m_feedback->notices.front().text.isEmpty());
    // Cancelled, or a provider without a file: nothing sent, nothing shown.
    await(model.uploadFile(QStringLiteral("local"), std::nullopt));
    ExternalProvider pathless = m_providers.front();
    pathless.path.reset();
    container().notifier(providersProvider)->setState({pathless});
    // The content is valid here, so the missing path is what stops the upload.
    await(model.uploadFile(QStringLiteral("local"), write("good2.yaml", content)));
    EXPECT_EQ(m_handler->count(ActionMethod::sideLoadExternalProvider), sent);
    EXPECT_EQ(m_feedback->notices.size(), 1u);
}

TEST_F(ProvidersPageTest, RefusedSyncsAreDialogRowsAndFilesOverTheLimitAreRefusedUnread) {
    runProviders();
    // A provider the core does not know: its update is refused with the core's text.
    ExternalProvider ghost = m_providers.front();
    ghost.name = QStringLiteral("ghost");
    ghost.vehicleType = QStringLiteral("HTTP");
    container().notifier(providersProvider)->setState({m_providers.front(), ghost});
    ProvidersModel model(container());
    // Both providers are synced, yet just the refused one yields a message; the successful one
    // leaves no row.
    const std::vector<UpdatingMessage> messages = awaitTicking(model.syncAllNow());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages.front().label, "ghost");
    EXPECT_TRUE(messages.front().message.contains("not found"));
    // The file provider was asked too, though it has no Sync chip.
    EXPECT_EQ(m_handler->count(ActionMethod::updateExternalProvider), 2);
    // One provider's sync: the refusal in a dialog; the flag is down again.
    awaitTicking(model.syncNow(QStringLiteral("ghost")));
    ASSERT_EQ(m_feedback->messages.size(), 1u);
    EXPECT_FALSE(container().read(isUpdatingProvider(ghost.updatingKey())));

    QFile big(at("picked/big.yaml"));
    QDir().mkpath(at("picked"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // One byte past the limit, made by resize rather than by writing the bytes out.
    ASSERT_TRUE(big.resize(secure_file::kMaxPlaintextBytes + 1));
    big.close();
    const int sent = m_handler->count(ActionMethod::sideLoadExternalProvider);
    await(model.uploadFile(QStringLiteral("local"), at("picked/big.yaml")));
    EXPECT_EQ(m_handler->count(ActionMethod::sideLoadExternalProvider), sent);
    // The sync refusal above went to messages, so this single notice belongs to the upload.
    EXPECT_EQ(m_feedback->notices.size(), 1u);
}

TEST(ProviderTexts, TheRowLineShowsTheAgeAndTheEntriesOrNothingForAnUnloadedProvider) {
    ExternalProvider p;
    // A fixed present, handed to providerDescText, keeps the age independent of the clock: 3 ×
    // 3600 seconds earlier reads as 3 hours.
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'700'000'000);
    p.updateAt = now.addSecs(-3 * 3600);
    p.count = 12;
    EXPECT_EQ(proxies::providerDescText(p, now), "3 hours ago  ·  12 entries");
    p.count = 0;
    EXPECT_EQ(proxies::providerDescText(p, now), "3 hours ago");
    // Epoch zero marks a provider that was not loaded, so the whole line is empty rather than an
    // age of decades.
    p.updateAt = QDateTime::fromSecsSinceEpoch(0);
    EXPECT_EQ(proxies::providerDescText(p, now), "");
}

} // namespace
} // namespace app::test
