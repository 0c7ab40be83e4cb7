/*
 * Runs a real HostedSessionController against canned answers so that account screens can be shown
 * without a panel server. The scenario string steers everything: CannedPanel uses it to choose
 * answers or errors, and prepare uses it to decide how far to sign in and which extra controllers
 * to build. componentComplete wires the session and publishes it through the account test seams,
 * then starts prepare, which fills the session step by step and raises ready last. The chat and
 * identifier controllers are handed to global hooks as raw pointers, so the destructor withdraws
 * those hooks before the members that own the objects are destroyed.
 */
#include "account/gallery/gallery_session.h"

#include "account/account_services.h"
#include "account/orlest_identifier_state.h"
#include "account/support_chat.h"
#include "common/async/future.h"
#include "common/storage/preferences.h"
#include "hosted/orlest/orlest_identifier.h"
#include "hosted/panel/hosted_panel_gateway.h"
#include "hosted/site/hosted_preferences.h"
#include "support/crisp_support_controller.h"

#include <QDateTime>
#include <QPointer>
#include <map>

namespace app::account::gallery {

namespace {

using Json = nlohmann::ordered_json;

// Serves as the API base and as the one address the trust check accepts, so both must keep using
// this same constant.
const QString kBase = QStringLiteral("https://panel.gallery.example");

// Keeps values in a map owned by the instance. Two stores given separate instances cannot see each
// other's keys, and the contents vanish with the object.
class MemoryValues : public HostedValueStorage {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override {
        const auto it = m_values.find(key);
        // An absent key gives nullopt, which stays distinct from a key that was stored with an
        // empty string.
        co_return it == m_values.end() ? std::nullopt : std::optional(it->second);
    }
    QCoro::Task<void> write(QString key, QString value) override {
        m_values[key] = value;
        co_return;
    }
    QCoro::Task<void> remove(QString key) override {
        // Erasing a key that was never written does nothing, so callers need no check first.
        m_values.erase(key);
        co_return;
    }

private:
    std::map<QString, QString> m_values;
};

// Reads return the same fixed token and writes are dropped, so the chat identity does not change
// between runs or after an update.
class MemoryTokens final : public CrispSessionTokenStore {
public:
    QCoro::Task<std::optional<QString>> read() override {
        co_return QStringLiteral("GalleryInstallationToken0123456789abcdefghi");
    }
    QCoro::Task<void> write(QString) override { co_return; }
};

// The site identifier over its own preference file, which it must outlive.
struct GalleryIdentifier {
    // Members are destroyed in reverse order of declaration, so the controller goes before the
    // store it works on. Swapping these two lines would break that.
    std::unique_ptr<Preferences> store;
    std::unique_ptr<OrlestIdentifierController> controller;
};

// Reports "not set" even after set() was called, so no sign-out state is carried by this marker.
class NoMarker : public HostedSignOutMarker {
public:
    QCoro::Task<bool> isSet() override { co_return false; }
    QCoro::Task<void> set() override { co_return; }
    QCoro::Task<void> clear() override { co_return; }
};

// The canned panel: business data as the gateway hands it over.
class CannedPanel : public HostedPanelGateway {
public:
    // The scenario is copied here. A later change to the fixture's scenario property does not
    // reach a panel that already exists.
    explicit CannedPanel(QString scenario)
        : m_scenario(std::move(scenario)) {}

    // The path alone selects the answer within a scenario; the unnamed arguments are ignored. An
    // error thrown by answer() is captured by the coroutine and reaches the caller when it awaits
    // the task.
    QCoro::Task<Json> request(QString, QString, QString path, std::optional<Json> form,
                              std::optional<Json>, std::optional<QString>) override {
        co_return answer(path.toStdString(), form);
    }

private:
    Json answer(const std::string& path, const std::optional<Json>& form) {
        // Taken anew for each request, so dates stay relative to the present: a plan ends 75 days
        // ahead, or one day ago in the "expired" scenario.
        const int64_t now = QDateTime::currentSecsSinceEpoch();
        const bool expired = m_scenario == u"expired";
        const bool noPlan = m_scenario == u"noPlan";
        if (path == "/api/v1/guest/comm/config") {
            return {{"is_email_verify", 1},
                    {"is_invite_force", 0},
                    {"is_recaptcha", 0},
                    {"app_url", "https://www.gallery.example"}};
        }
        if (path == "/api/v1/passport/auth/login") {
            // prepare() does not attempt a login in these two scenarios, so this error appears
            // when a login is submitted afterwards, for example from the sign-in form.
            if (m_scenario == u"loginFailed" || m_scenario == u"signedOut") {
                throw HostedPanelGatewayError(QStringLiteral("邮箱或密码错误"), 500, false, true);
            }
            return {{"token", "t"}, {"auth_data", "Bearer gallery"}};
        }
        if (path == "/api/v1/user/info") {
            // Login has already succeeded by the rule above, but the account request fails. That
            // combination produces a signed-in session whose account data could not be fetched.
            if (m_scenario == u"restoring") {
                throw HostedPanelGatewayError(QStringLiteral("服务器繁忙，请稍后再试"), 502, false,
                                              true);
            }
            // Traffic is given in bytes: 200LL << 30 is 200 × 1,073,741,824 = 214,748,364,800. The
            // LL suffix is needed because the result does not fit in a 32-bit int.
            return {{"email", "alex.morgan@example.com"},
                    {"transfer_enable", 200LL << 30},
                    {"expired_at", expired ? now - 86400 : now + 86400 * 75},
                    {"balance", 1250},
                    {"plan_id", noPlan ? 0 : 2},
                    {"banned", 0}};
        }
        if (path == "/api/v1/user/getSubscribe") {
            // Plan id, expiry, traffic limit and email repeat the values of the user/info answer.
            // Change them in both places, or the two answers will describe different accounts.
            return {{"plan_id", noPlan ? 0 : 2},
                    {"token", "gallery"},
                    {"expired_at", expired ? now - 86400 : now + 86400 * 75},
                    {"u", 18LL << 30},
                    {"d", 61LL << 30},
                    {"transfer_enable", 200LL << 30},
                    {"email", "alex.morgan@example.com"},
                    {"subscribe_url", "https://sub.gallery.example/s"},
                    {"reset_day", 12},
                    {"plan", {{"name", "Premium 200 GB"}}}};
        }
        if (path == "/api/v1/user/comm/config") {
            return {{"currency_symbol", "¥"},
                    {"withdraw_methods", {"支付宝", "USDT"}},
                    {"withdraw_close", 0}};
        }
        if (path == "/api/v1/user/plan/fetch") {
            // Here transfer_enable is a small plain number such as 200, not the shifted byte count
            // used in the account answers. The three plans differ on purpose in shape: empty
            // content with two prices, a JSON list inside the content string with many prices, and
            // HTML content with a yearly price alone.
            return Json::array(
                {{{"id", 1},
                  {"name", "Starter"},
                  {"transfer_enable", 50},
                  {"month_price", 990},
                  {"year_price", 9900},
                  {"content", ""}},
                 {{"id", 2},
                  {"name", "Premium 200 GB"},
                  {"transfer_enable", 200},
                  {"device_limit", 5},
                  {"speed_limit", 300},
                  {"month_price", 2500},
                  {"quarter_price", 6900},
                  {"half_year_price", 12900},
                  {"year_price", 23900},
                  {"reset_price", 1000},
                  {"capacity_limit", 3},
                  {"content",
                   R"([{"feature":"<b>200 GB</b> every month"},{"feature":"5 devices at once"},{"feature":"Streaming and gaming routes"}])"}},
                 {{"id", 3},
                  {"name", "Family unlimited"},
                  {"transfer_enable", 1000},
                  {"year_price", 59900},
                  {"capacity_limit", 0},
                  {"content", "<p>Up to <strong>10 devices</strong>, priority support and the "
                              "fastest nodes in every region.</p>"}}});
        }
        if (path == "/api/v1/user/order/fetch") {
            // Five orders, newest first, aged from one hour to 130 days, with each status from 0
            // to 4 appearing once. The third has no plan object, so the list also exercises an
            // order whose plan details are absent.
            return Json::array({{{"trade_no", "2026121514050012345678"},
                                 {"plan_id", 2},
                                 {"period", "year_price"},
                                 {"total_amount", 23900},
                                 {"status", 0},
                                 {"created_at", now - 3600},
                                 {"plan", {{"id", 2}, {"name", "Premium 200 GB"}}}},
                                {{"trade_no", "2026110209300087654321"},
                                 {"plan_id", 2},
                                 {"period", "month_price"},
                                 {"total_amount", 2500},
                                 {"status", 3},
                                 {"created_at", now - 86400 * 40},
                                 {"plan", {{"id", 2}, {"name", "Premium 200 GB"}}}},
                                {{"trade_no", "2026100108150011112222"},
                                 {"plan_id", 1},
                                 {"period", "reset_price"},
                                 {"total_amount", 1000},
                                 {"status", 2},
                                 {"created_at", now - 86400 * 70}},
                                {{"trade_no", "T20250901"},
                                 {"plan_id", 1},
                                 {"period", "month_price"},
                                 {"total_amount", 990},
                                 {"status", 4},
                                 {"created_at", now - 86400 * 100},
                                 {"plan", {{"id", 1}, {"name", "Starter"}}}},
                                {{"trade_no", "T20250801"},
                                 {"plan_id", 1},
                                 {"period", "month_price"},
                                 {"total_amount", 990},
                                 {"status", 1},
                                 {"created_at", now - 86400 * 130},
                                 {"plan", {{"id", 1}, {"name", "Starter"}}}}});
        }
        if (path == "/api/v1/user/order/getPaymentMethod") {
            // The entries cover three fee shapes: both fees zero, a fixed fee combined with a
            // fractional percentage, and no fee fields at all.
            return Json::array(
                {{{"id", 1},
                  {"name", "Alipay"},
                  {"payment", "AlipayF2F"},
                  {"handling_fee_fixed", 0},
                  {"handling_fee_percent", 0}},
                 {{"id", 2},
                  {"name", "Card payment"},
                  {"payment", "Stripe"},
                  {"handling_fee_fixed", 30},
                  {"handling_fee_percent", 2.5}},
                 {{"id", 3}, {"name", "Stripe credit"}, {"payment", "StripeCredit"}}});
        }
        if (path == "/api/v1/user/invite/fetch") {
            // The stat array has no keys, so its five numbers are told apart by position alone.
            // Reordering them would silently change which figure a screen shows.
            return {
                {"codes", {{{"code", "ALEX2026"}}, {{"code", "SPRING15"}}, {{"code", "K7PQ9Z"}}}},
                {"stat", {12, 48650, 3200, 20, 15430}}};
        }
        if (path == "/api/v1/user/invite/details") {
            Json records = Json::array();
            // Builds ten rows with ids 1 to 10, amounts rising from 480 to 795 and ages from 1 to
            // 28 days. The step of 7919 varies the trade number while keeping its length: the last
            // suffix is 1000000 + 9 × 7919 = 1071271.
            for (int i = 0; i < 10; ++i) {
                records.push_back({{"id", i + 1},
                                   {"trade_no", "20261201" + std::to_string(1000000 + i * 7919)},
                                   {"get_amount", 480 + i * 35},
                                   {"created_at", now - 86400 * (i * 3 + 1)}});
            }
            // The total is larger than the ten rows returned, so a screen can show a count that
            // differs from the length of its list. A repeated request gets the same ten rows
            // again, because no page argument is read.
            return {{"data", records}, {"total", 25}};
        }
        if (path == "/api/v1/user/notice/fetch") {
            // The notices go from complete to sparse: the second has an empty tag list, and the
            // third has empty content, a zero timestamp and no tags field.
            return {
                {{"id", 31},
                 {"title", "春节期间客服安排"},
                 {"content",
                  "<p>春节期间（2 月 8 日至 2 月 14 日）在线客服照常值班，工单回复可能稍有延迟。"
                  "节点与订阅服务不受影响，如遇连接问题请先在客户端内更新订阅。</p>"},
                 {"tags", {"公告", "客服"}},
                 {"created_at", now - 3600 * 5}},
                {{"id", 30},
                 {"title", "新增东京与新加坡节点"},
                 {"content", "东京 3 号与新加坡 2 号节点已上线，延迟更低，欢迎体验。"},
                 {"tags", Json::array()},
                 {"created_at", now - 86400 * 3}},
                {{"id", 29}, {"title", "维护通知"}, {"content", ""}, {"created_at", 0}}};
        }
        if (path == "/api/v1/user/ticket/fetch") {
            // An empty array, not an empty object, keeps the answer the same type as the filled
            // list below.
            if (m_scenario == u"noTickets") {
                return Json::array();
            }
            // The three tickets differ in level and in their pair of status and reply_status: 0
            // and 1, 0 and 0, then 1 and 1. The middle one also has a short subject and the last a
            // long one.
            return {{{"id", 7},
                     {"subject", "无法连接香港节点，提示超时"},
                     {"level", 1},
                     {"status", 0},
                     {"reply_status", 1},
                     {"created_at", now - 7200}},
                    {{"id", 6},
                     {"subject", "发票申请"},
                     {"level", 0},
                     {"status", 0},
                     {"reply_status", 0},
                     {"created_at", now - 86400 * 2}},
                    {{"id", 5},
                     {"subject", "套餐续费后流量未重置，请帮忙核实一下账户状态和订单信息"},
                     {"level", 2},
                     {"status", 1},
                     {"reply_status", 1},
                     {"created_at", now - 86400 * 9}}};
        }
        Q_UNUSED(form);
        // A path without a canned answer gets an empty object instead of an error, so an unlisted
        // request succeeds with no data.
        return Json::object();
    }

    QString m_scenario;
};

} // namespace

// Nothing is built here because QML assigns the scenario after construction; the work waits for
// componentComplete.
GallerySession::GallerySession(QObject* parent)
    : QObject(parent) {}

// This body runs before any member is destroyed, so the global hooks let go of the chat and
// identifier controllers while both still exist. Afterwards members go in reverse order of
// declaration: the identifier, then its scratch directory, then the chat.
GallerySession::~GallerySession() {
    if (m_chat) {
        resetSupportChatTestSeams();
    }
    if (m_identifier) {
        setOrlestIdentifierForScreens(nullptr);
    }
    if (m_session) {
        m_session->dispose();
    }
}

// The QML engine calls this once the declared properties are set, so m_scenario already holds the
// value from the page when it is copied into the panel.
void GallerySession::componentComplete() {
    const auto api = std::make_shared<V2BoardApi>(
        [] { return kBase; }, [] { return QStringList{kBase}; },
        std::make_shared<CannedPanel>(m_scenario), [] { return nullptr; });
    HostedSessionController::Inputs in;
    in.api = api;
    in.currentApiBaseUrl = [] { return kBase; };
    // Exact string comparison: the same host with a trailing slash would not match.
    in.isTrustedApiBaseUrl = [](const QString& url) { return url == kBase; };
    in.clearDashboardCache = []() -> QCoro::Task<void> { co_return; };
    // Each of the three stores gets its own MemoryValues and starts empty, so nothing from an
    // earlier run is there for initialize() to find.
    in.credentialStore =
        std::make_shared<SecureHostedCredentialStore>(std::make_shared<MemoryValues>());
    in.loginCredentialStore =
        std::make_shared<SecureHostedLoginCredentialStore>(std::make_shared<MemoryValues>());
    in.accountSnapshotStore =
        std::make_shared<SecureHostedAccountSnapshotStore>(std::make_shared<MemoryValues>());
    in.signOutMarker = std::make_shared<NoMarker>();
    in.offlineLeaseDuration = std::chrono::hours(24);
    m_session = std::make_shared<HostedSessionController>(std::move(in));
    // The seam's function is kept outside this object, so it holds a weak pointer. A strong one
    // would keep the session alive after the fixture is gone; this way lock() simply returns null.
    std::weak_ptr<HostedSessionController> weak = m_session;
    accountTestSeams().session = [weak] { return weak.lock(); };
    // Not awaited, so componentComplete returns while data may still be loading. Pages should wait
    // for ready.
    runUnawaited(prepare());
}

// Runs strictly in sequence: initialize, login, lists, then the optional chat or identifier, and
// finally ready. The local shared pointer keeps the session alive across the awaits, and self
// tells the later blocks whether the fixture still exists.
QCoro::Task<void> GallerySession::prepare() {
    QPointer<GallerySession> self(this);
    const auto session = m_session;
    auto init = session->initialize();
    co_await std::move(init);
    const bool signIn = m_scenario != u"signedOut" && m_scenario != u"loginFailed";
    if (signIn) {
        // The panel does not look at the submitted form, so any email and password would be
        // accepted in these scenarios.
        auto login = session->login(QStringLiteral("alex.morgan@example.com"),
                                    QStringLiteral("gallery password"));
        co_await std::move(login);
        // In "restoring" the account request has failed, so the lists are left unrequested and the
        // screens show the state reached by the login alone.
        if (m_scenario != u"restoring") {
            auto plans = session->refreshPlans();
            co_await std::move(plans);
            auto invite = session->refreshInvite();
            co_await std::move(invite);
            auto records = session->refreshCommissionRecords();
            co_await std::move(records);
            auto notices = session->refreshNotices();
            co_await std::move(notices);
            auto tickets = session->refreshTickets();
            co_await std::move(tickets);
        }
    }
    // The prefix covers both "chat" and "chatUnsupported"; the exact name is compared below to
    // decide platform support.
    if (self && m_scenario.startsWith(QStringLiteral("chat"))) {
        // The page opens nowhere: the gallery shows what the user sees meanwhile.
        CrispSupportController::Inputs in;
        in.identity = std::make_shared<CrispSessionIdentity>(std::make_shared<MemoryTokens>());
        in.websiteId = [] { return QStringLiteral("7c3b2a10-5d4e-4f60-8a9b-0c1d2e3f4a5b"); };
        in.makeView = [] { return platform::makeBrowserWebView([](const QUrl&) { return true; }); };
        const bool supported = m_scenario != QStringLiteral("chatUnsupported");
        in.supportsPlatform = [supported] { return supported; };
        auto controller = std::make_unique<CrispSupportController>(std::move(in));
        // The seam borrows a raw pointer while the controller is still held locally. Moving the
        // unique_ptr into m_chat later transfers ownership without moving the object, so the
        // pointer stays valid.
        supportChatTestSeams().controller = controller.get();
        // Reports success without opening anything, so an external link leaves the gallery page as
        // it is.
        supportChatTestSeams().openExternal = [](const QUrl&) { return true; };
        auto preparing = controller->prepareForOpen(QStringLiteral("zh_CN"));
        const std::optional<CrispPreparedSession> prepared = co_await preparing;
        // When no session could be prepared the address becomes an empty QUrl, which is what QML
        // then reads from chatUri.
        m_chatUri = prepared ? prepared->uri : QUrl();
        m_chat = std::move(controller);
    }
    if (self && m_scenario.startsWith(QStringLiteral("orlest"))) {
        // QTemporaryDir deletes its directory when destroyed, so preferences written here do not
        // carry over to the next run. It is a member because the store needs the directory after
        // this coroutine ends.
        m_scratch = std::make_unique<QTemporaryDir>();
        auto identifier = std::make_shared<GalleryIdentifier>();
        identifier->store = std::make_unique<Preferences>(
            [dir = m_scratch->path()] { return dir + QStringLiteral("/preferences.json"); });
        auto preferences = std::make_shared<HostedPreferences>(*identifier->store);
        // "orlestNew" also enters the enclosing block but skips this step, which leaves consent
        // and recent codes unwritten for a first-use view.
        if (m_scenario == QStringLiteral("orlest")) {
            co_await preferences->setOrlestConsent(true);
            const QStringList recent{QStringLiteral("aurora"), QStringLiteral("harbor-02")};
            co_await preferences->setOrlestRecentCodes(recent);
        }
        // A reset selection: nothing is looked up when the screen opens.
        co_await preferences->setOrlestActiveCode(std::nullopt);
        identifier->controller = std::make_unique<OrlestIdentifierController>(
            preferences,
            std::make_shared<SecureOrlestIdentifierCacheStore>(std::make_shared<MemoryValues>()));
        // Runs after the preferences are written, so the controller starts from the situation
        // prepared above.
        auto starting = identifier->controller->initialize();
        co_await starting;
        setOrlestIdentifierForScreens(identifier->controller.get());
        // Keeps the controller alive for the screens that received the raw pointer. The
        // shared_ptr<void> remembers how to delete a GalleryIdentifier, so the header need not
        // know the type.
        m_identifier = identifier;
    }
    if (self) {
        // Comes last because readyChanged is also the notification for chatUri; a value assigned
        // after this signal would not be picked up by bindings.
        m_ready = true;
        emit readyChanged();
    }
}

} // namespace app::account::gallery
