/*
 * Plays a panel's HTTP API so that a client can register, sign in, order and withdraw against
 * state the test sets and inspects directly. The constructor installs the routes, and start() must
 * return before a client connects. A request first passes one wrapper that records it and may hold
 * it back or answer with the override; then the route's own handler runs, on signed-in routes
 * after the Authorization value has been matched to an e-mail. The test's thread and the server's
 * thread share the state under one mutex that is not recursive.
 */
#pragma once

// A V2Board-style panel over HTTPS on 127.0.0.1 (the test CA's certificate), holding users,
// plans, orders and tickets in memory. It counts the requests of every path, can be told to
// answer a path with a fixed status, and serves on its own thread.

#include "support/local_https_server.h"

#include <QString>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace app::test {

class FakeV2BoardPanel {
public:
    using Json = nlohmann::ordered_json;

    struct User {
        std::string password;
        int64_t planId = 1;
        // The LL keeps the product out of 32-bit arithmetic: 100 GiB is 107374182400 bytes.
        int64_t transferEnable = 100LL * 1024 * 1024 * 1024;
        int64_t expiredAt = 0; // never
        int64_t upload = 0;
        int64_t download = 0;
        // Only reported by the user info route; login does not look at it, so a banned user still
        // gets a token.
        bool banned = false;
        int64_t balance = 0;
        int64_t resetDay = 1;
    };
    struct Ticket {
        int64_t id = 0;
        std::string email;
        std::string subject;
        int64_t level = 0;
        std::string message;
    };
    struct Order {
        std::string tradeNo;
        std::string email;
        int64_t planId = 0;
        std::string period;
        // Orders placed through the save route carry this amount too, whatever plan they name; the
        // prices in the plan list do not reach it.
        int64_t totalAmount = 1000;
        // A constant instead of the clock, so the same test sees the same answer on every run.
        int64_t createdAt = 1'765'000'000;
        // The answers of successive status checks; the last one repeats. Empty: status only.
        std::vector<int64_t> checks;
        // 0 is the only status the cancel route accepts, and cancelling sets 2. A status check
        // overwrites it from `checks` while that list is not empty.
        int64_t status = 0;
    };
    // The guest configuration's switches; an absent one is left out of the answer.
    struct GuestConfig {
        std::optional<int> emailVerify = 0;
        std::optional<int> inviteForce = 0;
        // Only reported: registration checks the e-mail code and the invite code but no captcha.
        std::optional<int> recaptcha = 0;
    };
    struct PaymentMethod {
        int64_t id = 0;
        std::string name;
        std::string payment;
        int64_t feeFixed = 0;
        double feePercent = 0;
    };
    // What a checkout answers: its "data" member as it stands (a URL, true, -1 ...).
    struct Checkout {
        int type = 1;
        Json data = "https://pay.example/checkout";
    };
    struct CommissionRecord {
        std::string tradeNo;
        int64_t amount = 0;
        int64_t createdAt = 0;
    };
    // The invite data of every user.
    struct Invite {
        // Newest first, because the invite save route inserts at the front.
        std::vector<std::string> codes;
        // registered users, total, pending, rate, available
        std::vector<int64_t> stat = {0, 0, 0, 0, 0};
        std::vector<CommissionRecord> records;
        std::optional<int64_t> recordTotal; // the panel's "total"; absent: left out
    };
    // The code every verification e-mail carries.
    static constexpr const char* kEmailCode = "246810";
    // A fixed answer for a path instead of the panel's own.
    struct Override {
        // The defaults make a plain Override{} enough to let a path fail with a server error in
        // JSON.
        int status = 500;
        std::string body = R"({"message":"Internal Server Error"})";
        std::string contentType = "application/json";
    };

    // The route closures hold `this`, so the panel must stay at one address while it serves.
    FakeV2BoardPanel() { install(); }

    // Returns once the server listens, so that an early stop() cannot miss its loop.
    void start() {
        m_server.start();
        while (!m_server.routes().is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    void stop() { m_server.stop(); }
    int port() const { return m_server.port(); }
    // Its address under a name the certificate holds.
    QString baseUrl(const QString& host = QStringLiteral("127.0.0.1")) const {
        return QStringLiteral("https://%1:%2").arg(host).arg(port());
    }

    void addUser(const std::string& email, User user) {
        std::lock_guard lock(m_mutex);
        // Replaces the whole record when the e-mail exists, balance and password included. Tokens
        // map to the e-mail and not to the record, so a signed-in user stays signed in and sees
        // the new values on the next request.
        m_users[email] = std::move(user);
    }
    void setGuestConfig(GuestConfig config) {
        std::lock_guard lock(m_mutex);
        m_guest = config;
    }
    void addOrder(Order order) {
        std::lock_guard lock(m_mutex);
        // Duplicates are not refused; a lookup finds the first order with the same e-mail and
        // trade number. Seeded orders also move the numbering of later ones: after one seeded
        // order, the next one placed through the API is T2.
        m_orders.push_back(std::move(order));
    }
    // Status answers of the orders created from now on.
    void setNewOrderChecks(std::vector<int64_t> checks) {
        std::lock_guard lock(m_mutex);
        m_newOrderChecks = std::move(checks);
    }
    void setPaymentMethods(std::vector<PaymentMethod> methods) {
        std::lock_guard lock(m_mutex);
        // Replaces the built-in method as well; an empty vector makes the route answer an empty
        // list.
        m_methods = std::move(methods);
    }
    void setCheckout(Checkout checkout) {
        std::lock_guard lock(m_mutex);
        m_checkout = std::move(checkout);
    }
    void setUserConfig(Json config) {
        std::lock_guard lock(m_mutex);
        m_userConfig = std::move(config);
    }
    void setInvite(const std::string& email, Invite invite) {
        std::lock_guard lock(m_mutex);
        m_invites[email] = std::move(invite);
    }
    Invite invite(const std::string& email) const {
        std::lock_guard lock(m_mutex);
        // Uses find() so that reading adds no entry; the invite routes use operator[] and do
        // create one.
        const auto it = m_invites.find(email);
        return it == m_invites.end() ? Invite{} : it->second;
    }
    std::optional<User> user(const std::string& email) const {
        std::lock_guard lock(m_mutex);
        const auto it = m_users.find(email);
        // A copy taken under the lock, so the test can read it while the server goes on. It shows
        // what requests changed, such as the balance after a transfer or the password after a
        // reset.
        return it == m_users.end() ? std::nullopt : std::optional<User>(it->second);
    }
    // E-mails that were sent a code, with the forget flag they were asked with.
    std::vector<std::pair<std::string, bool>> sentCodes() const {
        std::lock_guard lock(m_mutex);
        return m_sentCodes;
    }
    // An empty optional brings the panel's own answer back. On a signed-in path the override comes
    // before the token check, so it also answers requests that carry no valid token.
    void setOverride(const std::string& path, std::optional<Override> answer) {
        std::lock_guard lock(m_mutex);
        if (answer) {
            m_overrides[path] = *answer;
        } else {
            m_overrides.erase(path);
        }
    }
    // Holds the answers of a path back for a while (on the server's thread).
    void setDelay(const std::string& path, std::chrono::milliseconds delay) {
        std::lock_guard lock(m_mutex);
        // There is no call that removes a delay; setting zero makes the path answer at once again.
        // The delay also holds back an override set on the same path.
        m_delays[path] = delay;
    }
    // The subscription route: yaml for a request that carries token, 403 for any other.
    static constexpr const char* kSubscribePath = "/api/v1/client/subscribe";
    void setSubscription(std::string token, std::string yaml) {
        std::lock_guard lock(m_mutex);
        // One token and one document serve the whole panel, so a second call replaces the first.
        m_subscriptionToken = std::move(token);
        m_subscription = std::move(yaml);
    }
    int requests(const std::string& path) const {
        std::lock_guard lock(m_mutex);
        // The path must be written as it was registered, without a query. One that has no route,
        // or was not requested yet, reads as 0.
        const auto it = m_counts.find(path);
        return it == m_counts.end() ? 0 : it->second;
    }
    std::vector<Ticket> tickets() const {
        std::lock_guard lock(m_mutex);
        return m_tickets;
    }
    std::vector<Order> orders() const {
        std::lock_guard lock(m_mutex);
        return m_orders;
    }
    size_t activeTokens() const {
        std::lock_guard lock(m_mutex);
        // Counts sign-ins and not users: one user who registers and then logs in holds two tokens,
        // and a logout drops one of them.
        return m_tokens.size();
    }
    // The last form or query the panel received on a path.
    std::multimap<std::string, std::string> lastParams(const std::string& path) const {
        std::lock_guard lock(m_mutex);
        const auto it = m_lastParams.find(path);
        return it == m_lastParams.end() ? std::multimap<std::string, std::string>{} : it->second;
    }
    std::string lastHeader(const std::string& path, const std::string& name) const {
        std::lock_guard lock(m_mutex);
        // The newline joins path and header name into one key. Names must be spelled as in wrap(),
        // which records just Authorization, Content-Type and User-Agent; another name reads as
        // empty, like a header the request did not carry.
        const auto it = m_lastHeaders.find(path + "\n" + name);
        return it == m_lastHeaders.end() ? std::string() : it->second;
    }

private:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    // Takes no lock, so handlers may call it while they hold the mutex.
    static void json(httplib::Response& res, const Json& body, int status = 200) {
        res.status = status;
        res.set_content(body.dump(), "application/json");
    }

    // Counts the request, records its fields and answers an override when one is set.
    Handler wrap(const std::string& path, Handler handler) {
        // The closure keeps its own copies of path and handler, because the server calls it long
        // after wrap() has returned.
        return [this, path, handler](const httplib::Request& req, httplib::Response& res) {
            std::optional<Override> answer;
            std::chrono::milliseconds delay{0};
            {
                // The lock covers just this block. It must be released before the handler runs,
                // since handlers lock the same mutex and a second lock on one thread would
                // deadlock.
                std::lock_guard lock(m_mutex);
                // Counted before the delay, so a test can see that a request arrived while its
                // answer is still held back.
                ++m_counts[path];
                std::multimap<std::string, std::string> params(req.params.begin(),
                                                               req.params.end());
                m_lastParams[path] = params;
                for (const char* header : {"Authorization", "Content-Type", "User-Agent"}) {
                    m_lastHeaders[path + "\n" + header] = req.get_header_value(header);
                }
                const auto it = m_overrides.find(path);
                if (it != m_overrides.end()) {
                    // Copied out, so an override changed during the delay affects later requests
                    // and not this one.
                    answer = it->second;
                }
                if (const auto held = m_delays.find(path); held != m_delays.end()) {
                    delay = held->second;
                }
            }
            // Sleeps without the lock, so the test can still call the panel's methods meanwhile.
            std::this_thread::sleep_for(delay);
            if (answer) {
                res.status = answer->status;
                res.set_content(answer->body, answer->contentType);
                // The handler is skipped, so an overridden path leaves the panel's data alone: an
                // overridden login issues no token and an overridden order save stores no order.
                return;
            }
            handler(req, res);
        };
    }

    // The signed-in user of the request, or none after a 403 answer.
    std::optional<std::string> userOf(const httplib::Request& req, httplib::Response& res) {
        // Released on return; signedIn() locks again for the handler.
        std::lock_guard lock(m_mutex);
        // The whole header value is the key, with its "Bearer " prefix. A request without the
        // header looks up an empty string, which no sign-in issues, and gets the 403.
        const auto it = m_tokens.find(req.get_header_value("Authorization"));
        if (it == m_tokens.end()) {
            json(res, Json{{"message", "未登录或登陆已过期"}}, 403);
            return std::nullopt;
        }
        return it->second;
    }

    static Json orderJson(const Order& order) {
        return {{"trade_no", order.tradeNo},
                {"plan_id", order.planId},
                {"period", order.period},
                {"status", order.status},
                {"total_amount", order.totalAmount},
                {"created_at", order.createdAt}};
    }
    // Under the lock.
    Order* findOrder(const std::string& email, const std::string& tradeNo) {
        // Another user's order counts as not found. The pointer leads into the vector, so it is
        // valid only under the lock and until an order is added.
        for (auto& order : m_orders) {
            if (order.email == email && order.tradeNo == tradeNo) {
                return &order;
            }
        }
        return nullptr;
    }

    void get(const std::string& path, Handler handler) {
        // Routes belong here or in post(): one put straight on the server would miss the counting,
        // the overrides and the delays.
        m_server.routes().Get(path, wrap(path, std::move(handler)));
    }
    void post(const std::string& path, Handler handler) {
        m_server.routes().Post(path, wrap(path, std::move(handler)));
    }

    // A route for a signed-in user: others get the 403 answer; the handler runs under the lock.
    using UserHandler =
        std::function<void(const std::string&, const httplib::Request&, httplib::Response&)>;
    Handler signedIn(UserHandler handler) {
        return [this, handler = std::move(handler)](const httplib::Request& req,
                                                    httplib::Response& res) {
            const auto email = userOf(req, res);
            if (!email) {
                return;
            }
            // Handlers run with the mutex held, so they must not call the public methods that lock
            // it, such as user() or requests().
            std::lock_guard lock(m_mutex);
            handler(*email, req, res);
        };
    }
    void signedInGet(const std::string& path, UserHandler handler) {
        get(path, signedIn(std::move(handler)));
    }
    void signedInPost(const std::string& path, UserHandler handler) {
        post(path, signedIn(std::move(handler)));
    }

    void install() {
        get(kSubscribePath, [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(m_mutex);
            // This route checks the query's token and not the Authorization header, so it needs no
            // sign-in. While no document is set, even the right token gets the 403.
            if (m_subscription.empty() || req.get_param_value("token") != m_subscriptionToken) {
                json(res, Json{{"message", "token is error"}}, 403);
                return;
            }
            res.set_content(m_subscription, "text/yaml");
        });
        get("/api/v1/guest/comm/config", [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard lock(m_mutex);
            Json data = Json::object();
            // std::pair turns each literal into a const char*, so names of different lengths still
            // give pairs of one type, which the list needs.
            for (const auto& [key, value] : {std::pair{"is_email_verify", m_guest.emailVerify},
                                             std::pair{"is_invite_force", m_guest.inviteForce},
                                             std::pair{"is_recaptcha", m_guest.recaptcha}}) {
                if (value) {
                    data[key] = *value;
                }
            }
            data["app_url"] = "https://panel.example/download";
            json(res, Json{{"data", data}});
        });
        post("/api/v1/passport/comm/sendEmailVerify",
             [this](const httplib::Request& req, httplib::Response& res) {
                 std::lock_guard lock(m_mutex);
                 // Both spellings of the flag are accepted; any other value, or none, is stored as
                 // false.
                 const std::string forget = req.get_param_value("isforget");
                 m_sentCodes.emplace_back(req.get_param_value("email"),
                                          forget == "1" || forget == "true");
                 json(res, Json{{"data", true}});
             });
        post("/api/v1/passport/auth/register", [this](const httplib::Request& req,
                                                      httplib::Response& res) {
            std::lock_guard lock(m_mutex);
            const auto email = req.get_param_value("email");
            // Checked first, so a known e-mail gets this answer even when its code or invite is
            // wrong too.
            if (m_users.count(email)) {
                json(res, Json{{"message", "邮箱已在系统中存在"}}, 500);
                return;
            }
            // An absent switch counts as on here, though the configuration answer leaves it out:
            // with 0 the code is not looked at, with 1 or no value it must equal kEmailCode. The
            // code is accepted whether or not one was requested before.
            if (m_guest.emailVerify.value_or(1) &&
                req.get_param_value("email_code") != kEmailCode) {
                json(res, Json{{"message", "邮箱验证码有误"}}, 500);
                return;
            }
            // An absent switch counts as off, unlike the one above. When it is on, any non-empty
            // code will do; it is not compared with the codes in m_invites.
            if (m_guest.inviteForce.value_or(0) && req.get_param_value("invite_code").empty()) {
                json(res, Json{{"message", "必须使用邀请码才可以注册"}}, 500);
                return;
            }
            User user;
            user.password = req.get_param_value("password");
            // Set explicitly because the struct's defaults describe a subscriber: plan 1 with 100
            // GiB. A new account has neither.
            user.planId = 0;
            user.transferEnable = 0;
            m_users[email] = user;
            // The counter is shared with login, so no two sign-ins get the same value: the first
            // is "Bearer token-1", the next "Bearer token-2". The client has to send back
            // auth_data; the "token" field is the same for everyone and is not checked.
            const std::string token = "Bearer token-" + std::to_string(++m_nextToken);
            m_tokens[token] = email;
            json(res, Json{{"data", {{"token", "t"}, {"is_admin", 0}, {"auth_data", token}}}});
        });
        post("/api/v1/passport/auth/forget",
             [this](const httplib::Request& req, httplib::Response& res) {
                 std::lock_guard lock(m_mutex);
                 const auto it = m_users.find(req.get_param_value("email"));
                 // An unknown e-mail and a wrong code get the same answer.
                 if (it == m_users.end() || req.get_param_value("email_code") != kEmailCode) {
                     json(res, Json{{"message", "邮箱验证码有误"}}, 500);
                     return;
                 }
                 it->second.password = req.get_param_value("password");
                 json(res, Json{{"data", true}});
             });
        post("/api/v1/passport/auth/login", [this](const httplib::Request& req,
                                                   httplib::Response& res) {
            std::lock_guard lock(m_mutex);
            const auto email = req.get_param_value("email");
            const auto it = m_users.find(email);
            if (it == m_users.end() || it->second.password != req.get_param_value("password")) {
                json(res, Json{{"message", "邮箱或密码错误"}}, 500);
                return;
            }
            const std::string token = "Bearer token-" + std::to_string(++m_nextToken);
            // Adds a token and leaves the user's earlier ones valid, so several sessions can run
            // side by side.
            m_tokens[token] = email;
            json(res, Json{{"data", {{"token", "t"}, {"is_admin", 0}, {"auth_data", token}}}});
        });
        signedInGet(
            "/api/v1/user/info",
            [this](const std::string& email, const httplib::Request& req, httplib::Response& res) {
                // at() finds the user because a token is issued only for a stored e-mail and users
                // are not removed.
                const User& user = m_users.at(email);
                json(res, Json{{"data",
                                {{"email", email},
                                 {"transfer_enable", user.transferEnable},
                                 {"expired_at", user.expiredAt},
                                 {"balance", user.balance},
                                 {"plan_id", user.planId},
                                 {"banned", user.banned ? 1 : 0},
                                 {"avatar_url", ""}}}});
            });
        signedInGet(
            "/api/v1/user/getSubscribe",
            [this](const std::string& email, const httplib::Request& req, httplib::Response& res) {
                const User& user = m_users.at(email);
                // The link's path /s has no route in this panel. A test that downloads the
                // subscription overrides this answer with a link to kSubscribePath and calls
                // setSubscription() with the same token, as SignedInSession does.
                json(res, Json{{"data",
                                {{"plan_id", user.planId},
                                 {"token", "sub-token"},
                                 {"expired_at", user.expiredAt},
                                 {"u", user.upload},
                                 {"d", user.download},
                                 {"transfer_enable", user.transferEnable},
                                 {"email", email},
                                 {"subscribe_url", "https://sub.panel.example/s?token=sub-token"},
                                 {"reset_day", user.resetDay},
                                 {"plan", {{"name", "Standard"}}}}}});
            });
        get("/api/v1/user/logout", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(m_mutex);
            // Registered without the sign-in check: an unknown token erases nothing and still gets
            // the success answer.
            m_tokens.erase(req.get_header_value("Authorization"));
            json(res, Json{{"data", true}});
        });
        signedInGet("/api/v1/user/comm/config",
                    [this](const std::string&, const httplib::Request&, httplib::Response& res) {
                        json(res, Json{{"data", m_userConfig}});
                    });
        signedInGet("/api/v1/user/plan/fetch",
                    [](const std::string&, const httplib::Request&, httplib::Response& res) {
                        // transfer_enable is on another scale here than in the user's answers: 100
                        // for the plan against 107374182400 for a default user.
                        json(res, Json{{"data",
                                        {{{"id", 1},
                                          {"name", "Standard"},
                                          {"transfer_enable", 100},
                                          {"month_price", 1000}},
                                         {{"id", 2},
                                          {"name", "Large"},
                                          {"transfer_enable", 500},
                                          {"year_price", 9000}}}}});
                    });
        signedInPost("/api/v1/user/order/save", [this](const std::string& email,
                                                       const httplib::Request& req,
                                                       httplib::Response& res) {
            // Orders are not removed, so the size gives the next number: T1 on an empty panel, T3
            // after two orders. A plan_id that is missing or not a number makes std::stoll throw
            // before anything is stored.
            Order order{"T" + std::to_string(m_orders.size() + 1), email,
                        std::stoll(req.get_param_value("plan_id")), req.get_param_value("period")};
            // Each order gets its own copy, because its status checks use the list up.
            order.checks = m_newOrderChecks;
            m_orders.push_back(order);
            json(res, Json{{"data", order.tradeNo}});
        });
        signedInGet(
            "/api/v1/user/order/fetch",
            [this](const std::string& email, const httplib::Request& req, httplib::Response& res) {
                // An explicit array, so that a user without orders gets [] and not null.
                Json list = Json::array();
                for (const auto& order : m_orders) {
                    if (order.email == email) {
                        list.push_back(orderJson(order));
                    }
                }
                json(res, Json{{"data", list}});
            });
        signedInGet(
            "/api/v1/user/order/check",
            [this](const std::string& email, const httplib::Request& req, httplib::Response& res) {
                Order* order = findOrder(email, req.get_param_value("trade_no"));
                if (!order) {
                    // An order the panel does not hold reads as pending, as it always did here.
                    json(res, Json{{"data", 0}});
                    return;
                }
                if (!order->checks.empty()) {
                    // With checks {0, 1, 3}, successive requests answer 0, 1, 3 and then 3 again,
                    // since the last entry is not erased. The value is stored in the order, so the
                    // list and detail routes show it too, but only once a check has reached it.
                    order->status = order->checks.front();
                    if (order->checks.size() > 1) {
                        order->checks.erase(order->checks.begin());
                    }
                }
                json(res, Json{{"data", order->status}});
            });
        signedInGet(
            "/api/v1/user/order/detail",
            [this](const std::string& email, const httplib::Request& req, httplib::Response& res) {
                const Order* order = findOrder(email, req.get_param_value("trade_no"));
                if (!order) {
                    json(res, Json{{"message", "订单不存在"}}, 500);
                    return;
                }
                json(res, Json{{"data", orderJson(*order)}});
            });
        signedInPost(
            "/api/v1/user/order/cancel",
            [this](const std::string& email, const httplib::Request& req, httplib::Response& res) {
                Order* order = findOrder(email, req.get_param_value("trade_no"));
                // A missing order and one that is no longer pending share this answer, so a second
                // cancel fails.
                if (!order || order->status != 0) {
                    json(res, Json{{"message", "只能对待支付的订单进行操作"}}, 500);
                    return;
                }
                order->status = 2;
                // Otherwise the next status check would take a scripted value and undo the
                // cancellation.
                order->checks.clear();
                json(res, Json{{"data", true}});
            });
        signedInPost(
            "/api/v1/user/order/checkout",
            [this](const std::string& email, const httplib::Request& req, httplib::Response& res) {
                // The order only has to exist. Checkout does not change its status, and every
                // order gets the same configured answer; a test lets a payment succeed through the
                // order's checks.
                if (!findOrder(email, req.get_param_value("trade_no"))) {
                    json(res, Json{{"message", "订单不存在"}}, 500);
                    return;
                }
                json(res, Json{{"type", m_checkout.type}, {"data", m_checkout.data}});
            });
        signedInGet("/api/v1/user/order/getPaymentMethod",
                    [this](const std::string&, const httplib::Request&, httplib::Response& res) {
                        Json list = Json::array();
                        for (const auto& method : m_methods) {
                            list.push_back({{"id", method.id},
                                            {"name", method.name},
                                            {"payment", method.payment},
                                            {"icon", nullptr},
                                            {"handling_fee_fixed", method.feeFixed},
                                            {"handling_fee_percent", method.feePercent}});
                        }
                        json(res, Json{{"data", list}});
                    });
        signedInGet(
            "/api/v1/user/invite/fetch",
            [this](const std::string& email, const httplib::Request& req, httplib::Response& res) {
                // operator[] adds a default entry for a user the test gave none, who then reads no
                // codes and five zeros.
                const Invite& invite = m_invites[email];
                Json codes = Json::array();
                for (size_t i = 0; i < invite.codes.size(); ++i) {
                    codes.push_back({{"id", i + 1}, {"code", invite.codes[i]}});
                }
                json(res, Json{{"data", {{"codes", codes}, {"stat", invite.stat}}}});
            });
        signedInGet(
            "/api/v1/user/invite/save",
            [this](const std::string& email, const httplib::Request& req, httplib::Response& res) {
                auto& codes = m_invites[email].codes;
                // The name uses the size before the insertion: with two codes present, CODE3 goes
                // to the front. The ids in the fetch answer are positions, so those of the older
                // codes move up by one.
                codes.insert(codes.begin(), "CODE" + std::to_string(codes.size() + 1));
                json(res, Json{{"data", true}});
            });
        signedInGet(
            "/api/v1/user/invite/details",
            [this](const std::string& email, const httplib::Request& req, httplib::Response& res) {
                const Invite& invite = m_invites[email];
                Json list = Json::array();
                for (const auto& record : invite.records) {
                    // The size is read before the element is added, so ids run from 1.
                    list.push_back({{"id", list.size() + 1},
                                    {"trade_no", record.tradeNo},
                                    {"get_amount", record.amount},
                                    {"created_at", record.createdAt}});
                }
                Json body{{"data", list}};
                if (invite.recordTotal) {
                    body["total"] = *invite.recordTotal;
                }
                json(res, body);
            });
        signedInPost(
            "/api/v1/user/transfer",
            [this](const std::string& email, const httplib::Request& req, httplib::Response& res) {
                // Index 4 is the available commission and is read without a size check, so an
                // Invite given by a test must keep all five figures.
                auto& stat = m_invites[email].stat;
                const int64_t amount = std::stoll(req.get_param_value("transfer_amount"));
                // The full amount may be moved but not more: with 500 available, 500 passes, while
                // 501, 0 and negative amounts are refused with nothing changed.
                if (amount <= 0 || amount > stat[4]) {
                    json(res, Json{{"message", "推广佣金余额不足"}}, 500);
                    return;
                }
                stat[4] -= amount;
                // What leaves the commission arrives in the balance, so their sum stays the same:
                // 200 out of 500 leaves 300 and adds 200.
                m_users[email].balance += amount;
                json(res, Json{{"data", true}});
            });
        signedInPost(
            "/api/v1/user/ticket/withdraw",
            [this](const std::string& email, const httplib::Request& req, httplib::Response& res) {
                // A withdrawal is just a ticket with a fixed subject and level 2, whose message is
                // method, space, account. The available commission is not reduced. Ids are shared
                // by all users, because they come from the size of the one list.
                m_tickets.push_back({int64_t(m_tickets.size() + 1), email, "提现申请", 2,
                                     req.get_param_value("withdraw_method") + " " +
                                         req.get_param_value("withdraw_account")});
                json(res, Json{{"data", true}});
            });
        signedInGet(
            "/api/v1/user/ticket/fetch",
            [this](const std::string& email, const httplib::Request& req, httplib::Response& res) {
                Json list = Json::array();
                for (const auto& ticket : m_tickets) {
                    if (ticket.email == email) {
                        // The message is not part of this answer; a test reads it through
                        // tickets().
                        list.push_back({{"id", ticket.id},
                                        {"subject", ticket.subject},
                                        {"level", ticket.level},
                                        {"status", 0},
                                        {"reply_status", 0}});
                    }
                }
                json(res, Json{{"data", list}});
            });
        signedInPost(
            "/api/v1/user/ticket/save",
            [this](const std::string& email, const httplib::Request& req, httplib::Response& res) {
                // A level that is missing or not a number makes std::stoll throw before the ticket
                // is added.
                m_tickets.push_back(
                    {int64_t(m_tickets.size() + 1), email, req.get_param_value("subject"),
                     std::stoll(req.get_param_value("level")), req.get_param_value("message")});
                json(res, Json{{"data", true}});
            });
        signedInGet("/api/v1/user/notice/fetch", [](const std::string&, const httplib::Request&,
                                                    httplib::Response& res) {
            json(res,
                 Json{{"data", {{{"id", 1}, {"title", "Maintenance"}, {"content", "<p>Soon</p>"}}}},
                      {"total", 1}});
        });
    }

    LocalHttpsServer m_server;
    // Guards the members declared below it. It is mutable so that the const getters can lock it.
    mutable std::mutex m_mutex;
    std::map<std::string, User> m_users;
    std::map<std::string, std::string> m_tokens; // auth data → e-mail
    std::vector<Ticket> m_tickets;
    std::vector<Order> m_orders;
    std::vector<int64_t> m_newOrderChecks;
    GuestConfig m_guest;
    std::string m_subscriptionToken;
    std::string m_subscription;
    std::vector<PaymentMethod> m_methods{{1, "Alipay", "AlipayF2F", 0, 0}};
    Checkout m_checkout;
    // The answer's whole "data" member; setUserConfig() replaces it and does not merge, so a test
    // must repeat the keys it still needs.
    Json m_userConfig{
        {"currency_symbol", "$"}, {"withdraw_methods", {"alipay"}}, {"withdraw_close", 0}};
    std::map<std::string, Invite> m_invites;
    std::vector<std::pair<std::string, bool>> m_sentCodes;
    std::map<std::string, int> m_counts;
    std::map<std::string, Override> m_overrides;
    std::map<std::string, std::chrono::milliseconds> m_delays;
    std::map<std::string, std::multimap<std::string, std::string>> m_lastParams;
    std::map<std::string, std::string> m_lastHeaders;
    int m_nextToken = 0;
};

} // namespace app::test
