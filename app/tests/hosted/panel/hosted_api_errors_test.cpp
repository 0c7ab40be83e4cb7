/*
 * Checks how server answers and transport failures are turned into a fixed set of messages for the
 * user, so that raw server text does not reach the screen. Known phrases are matched first; where
 * none fits, the HTTP status or the kind of failure decides. Error bodies are searched for such
 * phrases, and a last step replaces messages outside the allowed set. Further tables decide
 * whether a body is a structured error and whether a success has the shape its path calls for.
 * Most tests run over a table whose rows are independent of one another.
 */
#include "hosted/panel/hosted_api_errors.h"

#include "support/chinese_texts.h"
#include "support/qt_text.h"

#include <gtest/gtest.h>

namespace app {
namespace {

using namespace hosted_api;
namespace m = hosted_messages;

TEST(HostedApiErrors, AllowedMessages) {
    // Kept in a variable because begin() and end() below have to come from the same list object.
    // The equal size of the set shows that no two messages are alike.
    const QStringList allowed = m::allowed();
    EXPECT_EQ(allowed.size(), 25);
    EXPECT_EQ(QSet<QString>(allowed.begin(), allowed.end()).size(), 25);
    // This message exists but is not on the list, so the sanitising step replaces it, as a later
    // test shows.
    EXPECT_FALSE(m::allowed().contains(m::invalidAddress()));
}

TEST(HostedApiErrors, StatusMessages) {
    const struct {
        // Codes from 500 up mean unavailable, even 700, which lies outside the HTTP range. A
        // status with no rule of its own, such as 418, 200 or none, gets the general failure text.
        std::optional<int> status;
        QString message;
    } cases[] = {
        {401, m::wrongCredentials()}, {403, m::suspended()},
        {500, m::unavailable()},      {503, m::unavailable()},
        {700, m::unavailable()},      {400, m::badSubmission()},
        {422, m::badSubmission()},    {404, m::noEndpoint()},
        {408, m::timeout()},          {409, m::stateChanged()},
        {429, m::tooManyRequests()},  {418, m::requestFailed()},
        {200, m::requestFailed()},    {std::nullopt, m::requestFailed()},
    };
    for (const auto& c : cases) {
        // In a failure report, -1 stands for a missing status.
        EXPECT_EQ(hostedApiStatusErrorMessage(c.status), c.message) << c.status.value_or(-1);
    }
}

TEST(HostedApiErrors, TransportMessages) {
    using K = HostedHttpErrorKind;
    // No status is passed here, so a bad response can just be called unavailable. An unknown
    // failure is treated like one to connect.
    const std::pair<K, QString> cases[] = {
        {K::badCertificate, m::certificate()}, {K::cancel, m::cancelled()},
        {K::connectionTimeout, m::timeout()},  {K::sendTimeout, m::timeout()},
        {K::receiveTimeout, m::timeout()},     {K::connectionError, m::cannotConnect()},
        {K::unknown, m::cannotConnect()},      {K::badResponse, m::unavailable()},
    };
    for (const auto& [kind, message] : cases) {
        EXPECT_EQ(networkErrorMessage(kind), message) << int(kind);
    }
}

TEST(HostedApiErrors, MessageRules) {
    // Set before the table is built, because its rows call the message functions right then.
    test::speakChinese();
    const struct {
        // Length is judged after trimming. 501 letters plus " banned" make 508 characters, too
        // long to be examined, while "banned" inside 590 spaces shrinks to six characters and is
        // recognised. Text that looks like HTML is ignored even if it contains a known phrase.
        QString text;
        // Status 401 settles text that matches no rule, as with "Something odd" or a bare
        // "Forbidden". It does not do so for an empty text, and 500 has no such effect: both leave
        // the choice to the caller.
        std::optional<int> status;
        // No value means that the text was not recognised, which is different from a general
        // failure message.
        std::optional<QString> message;
    } cases[] = {
        {"User not found", 400, m::notRegistered()},
        {"this EMAIL DOES NOT EXIST", {}, m::notRegistered()},
        {"Unregistered address", {}, m::notRegistered()},
        {"该邮箱未注册", {}, m::notRegistered()},
        {"帐号不存在", {}, m::notRegistered()},
        {"Your account has been BANNED", {}, m::suspended()},
        {"suspended", {}, m::suspended()},
        {"User is disabled", {}, m::suspended()},
        {"Account blocked", {}, m::suspended()},
        {"forbidden user", {}, m::suspended()},
        // Without the account in view these words are no suspension.
        {"Registration disabled", {}, std::nullopt},
        {"Forbidden", {}, std::nullopt},
        {"Request blocked by policy", {}, std::nullopt},
        {"Forbidden", 401, m::wrongCredentials()},
        {"该账户已被封禁", {}, m::suspended()},
        {"账户已禁用", {}, m::suspended()},
        {"Incorrect email or password", {}, m::wrongCredentials()},
        {"Invalid credentials", {}, m::wrongCredentials()},
        {"账号或密码不对", {}, m::wrongCredentials()},
        {"Password is wrong", {}, m::wrongPassword()},
        {"password mismatch", {}, m::wrongPassword()},
        {"密码不正确", {}, m::wrongPassword()},
        {"Password too short", {}, std::nullopt},
        {"Something odd", 401, m::wrongCredentials()},
        {"bad credential", {}, m::wrongCredentials()},
        {"Too Many Attempts", {}, m::tooManyRequests()},
        {"rate limit exceeded", {}, m::tooManyRequests()},
        {"Service Unavailable", {}, m::unavailable()},
        {"upstream connect error or disconnect", {}, m::unavailable()},
        {"Something odd", 500, std::nullopt},
        {"", 401, std::nullopt},
        {"   ", {}, std::nullopt},
        {"<html><body>User not found</body></html>", {}, std::nullopt},
        {"<!DOCTYPE html> banned", {}, std::nullopt},
        {QString(501, 'a') + " banned", {}, std::nullopt},
        {QString(490, ' ') + "banned" + QString(100, ' '), {}, m::suspended()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(normalizeHostedApiMessage(c.text, c.status), c.message) << c.text.toStdString();
    }
}

TEST(HostedApiErrors, ErrorBodies) {
    const struct {
        // Texts are looked for in the message, the validation errors and nested data. A recognised
        // one wins wherever it stands: "odd" beside the field error "Password is wrong" gives the
        // wrong-password message.
        Json body;
        // Consulted when the body offers nothing: "Service Unavailable" is recognised and
        // outweighs status 418, while the teapot text is not, so the status decides.
        std::optional<QString> statusMessage;
        // Decides when no text was found: an empty body with 429 means too many requests. If there
        // was text but none was recognised, 400 and 422 give the server error message instead of
        // the one for a bad submission; even the number 42 counts as such text.
        std::optional<int> status;
        QString message;
    } cases[] = {
        {Json{{"message", "Internal Server Error"}}, {}, 500, m::unavailable()},
        {Json{{"message", "Whatever happened"}}, {}, 401, m::wrongCredentials()},
        {Json{{"message", "The given data was invalid."},
              {"errors", {{"email", {"The email must be valid."}}}}},
         {},
         422,
         m::serverError()},
        {Json{{"message", "odd"}, {"errors", {{"email", {"Password is wrong"}}}}},
         {},
         422,
         m::wrongPassword()},
        {Json{{"errors", {{"email", "user not found"}}}}, {}, 400, m::notRegistered()},
        {Json{{"data", {{"data", {{"error", "Too many requests"}}}}}},
         {},
         200,
         m::tooManyRequests()},
        // Only three levels are searched.
        {Json{{"data", {{"data", {{"data", {{"error", "banned"}}}}}}}},
         {},
         418,
         m::requestFailed()},
        {Json{{"message", nullptr}}, {}, 404, m::noEndpoint()},
        {Json("<html><body>502 Bad Gateway</body></html>"), {}, 502, m::unavailable()},
        {Json(""), {}, 429, m::tooManyRequests()},
        {Json(), {}, 429, m::tooManyRequests()},
        {Json(), {}, 418, m::requestFailed()},
        {Json(), QString("Service Unavailable"), 418, m::unavailable()},
        {Json(), QString("I'm a teapot"), 418, m::requestFailed()},
        {Json::array({"banned"}), {}, 400, m::badSubmission()},
        {Json{{"message", 42}}, {}, 400, m::serverError()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(errorMessage(c.body, c.statusMessage, c.status), c.message) << c.body.dump();
    }
}

TEST(HostedApiErrors, Sanitising) {
    // The second row holds a literal Chinese message, which counts as allowed just while this
    // language is in use.
    test::speakChinese();
    const struct {
        // An allowed message passes unchanged, even with status 200. Other text is replaced by the
        // message for the status, so "raw server text" with 403 becomes the suspension message.
        QString message;
        std::optional<int> status;
        QString outMessage;
        // A status outside the HTTP range is dropped: 100 and 599 stay, 99 and 700 go. This
        // happens before the message is chosen, so 700 gives the general failure here, although
        // the status table calls it unavailable.
        std::optional<int> outStatus;
    } cases[] = {
        {"socket closed by 10.0.0.1", 700, m::requestFailed(), std::nullopt},
        {"密码错误", 200, "密码错误", 200},
        {"raw server text", 403, m::suspended(), 403},
        {m::gatewaysFailed(), std::nullopt, m::gatewaysFailed(), std::nullopt},
        {m::invalidAddress(), 99, m::requestFailed(), std::nullopt},
        {"x", 599, m::unavailable(), 599},
        {"x", 100, m::requestFailed(), 100},
    };
    for (const auto& c : cases) {
        const auto out = sanitizedHostedApiException(HostedApiException(c.message, c.status));
        EXPECT_EQ(out.message(), c.outMessage) << c.message.toStdString();
        EXPECT_EQ(out.statusCode(), c.outStatus) << c.message.toStdString();
    }
}

TEST(HostedApiErrors, StructuredErrorBodies) {
    const struct {
        // Counts as structured when a usable text is found in an object: not empty, not HTML and
        // not a number. A bare string or a list at the top does not qualify, and neither does a
        // text nested too far inside "errors".
        Json body;
        bool structured;
    } cases[] = {
        {Json{{"message", "nope"}}, true},
        {Json{{"message", ""}}, false},
        {Json{{"message", "<html>x</html>"}}, false},
        {Json{{"message", 5}}, false},
        {Json{{"errors", {{"a", {"bad"}}}}}, true},
        {Json{{"errors", {{"a", {{"b", {{"c", {"deep"}}}}}}}}}, false},
        {Json{{"data", {{"data", {{"error", "x"}}}}}}, true},
        {Json{{"data", "x"}}, false},
        {Json("message"), false},
        {Json::array({Json{{"message", "x"}}}), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isStructuredHostedApiErrorBody(c.body), c.structured) << c.body.dump();
    }
    // A body nested far deeper than any panel sends is walked without recursion.
    Json deep;
    Json* level = &deep;
    for (int i = 0; i < 20000; ++i) {
        // Indexing a null value turns it into an object with a new null under "data", and the
        // pointer moves on to that. This builds 20000 levels in a loop, with the message at the
        // innermost one, where it must still be found.
        level = &(*level)["data"];
    }
    (*level)["message"] = "x";
    EXPECT_TRUE(isStructuredHostedApiErrorBody(deep));
}

TEST(HostedApiErrors, ExpectedSuccessShapes) {
    const struct {
        // Selects the rule. Login and registration need a non-blank "auth_data", so a token alone
        // fails; the order check needs a number, so the text "3" fails; user info needs the
        // "plan_id" key, although its value may be null.
        const char* path;
        // A fitting body is not enough: with status 500, or with none, the answer is not a
        // success.
        std::optional<int> status;
        // The number of braces matters: two around a pair make an object, three a list holding one
        // object. So the plan rows carry lists, while the payment row carries an object and fails
        // for that. An empty list is fine, but an entry without its required keys fails the
        // answer. A body given as JSON text is decoded first.
        Json body;
        // Flags in the guest configuration are read loosely, so " True " and 0 pass, but 2 and
        // null do not. One such flag has to be there: "app_url" alone is not enough, and beside a
        // flag it may be null but not a number.
        bool expected;
    } cases[] = {
        {"/api/v1/user/order/check", 200, Json{{"data", {{"data", 3}}}}, true},
        {"/api/v1/user/order/check", 200, Json{{"data", {{"data", "3"}}}}, false},
        {"/api/v1/user/order/check", 200, Json("{\"data\": 1}"), true},
        {"/api/v1/user/order/check", 500, Json{{"data", 1}}, false},
        {"/api/v1/user/order/check", std::nullopt, Json{{"data", 1}}, false},
        {"/api/v1/user/info", 200,
         Json{{"data", {{"email", "a@b.c"}, {"plan_id", 1}}}, {"message", "ok"}}, false},
        {"/api/v1/user/info", 200, Json{{"data", {{"email", "a@b.c"}, {"plan_id", nullptr}}}},
         true},
        {"/api/v1/user/info", 200, Json{{"data", {{"email", " "}, {"plan_id", 1}}}}, false},
        {"/api/v1/user/info", 200, Json{{"data", {{"email", "a@b.c"}}}}, false},
        {"/api/v1/guest/comm/config", 200, Json{{"data", {{"is_email_verify", " True "}}}}, true},
        {"/api/v1/guest/comm/config", 200, Json{{"data", {{"is_email_verify", 2}}}}, false},
        {"/api/v1/guest/comm/config", 200, Json{{"data", {{"is_recaptcha", nullptr}}}}, false},
        {"/api/v1/guest/comm/config", 200, Json{{"data", {{"app_url", "https://x"}}}}, false},
        {"/api/v1/guest/comm/config", 200,
         Json{{"data", {{"recaptcha_enable", 0}, {"app_url", nullptr}, {"logo", "l"}}}}, true},
        {"/api/v1/guest/comm/config", 200,
         Json{{"data", {{"recaptcha_enable", 0}, {"app_url", 5}}}}, false},
        {"/api/v1/passport/auth/login", 200, Json{{"data", {{"auth_data", "Bearer x"}}}}, true},
        {"/api/v1/passport/auth/register", 200, Json{{"data", {{"auth_data", "  "}}}}, false},
        {"/api/v1/passport/auth/login", 200, Json{{"data", {{"token", "t"}}}}, false},
        {"/api/v1/user/getSubscribe", 200, Json{{"data", {{"u", 0}}}}, true},
        {"/api/v1/user/getSubscribe", 200, Json{{"data", {{"other", 0}}}}, false},
        {"/api/v1/user/plan/fetch", 200, Json{{"data", Json::array()}}, true},
        {"/api/v1/user/plan/fetch", 200, Json{{"data", {{{"id", 1}, {"name", "a"}}}}}, true},
        {"/api/v1/user/plan/fetch", 200, Json{{"data", {{{"id", 1}}}}}, false},
        {"/api/v1/user/order/fetch", 200, Json{{"data", {{{"trade_no", 1}, {"status", 0}}}}}, true},
        {"/api/v1/user/order/getPaymentMethod", 200, Json{{"data", {{"id", 1}}}}, false},
        {"/api/v1/user/ticket/fetch", 200,
         Json{{"data", {{"tickets", {{{"id", 1}, {"subject", "s"}}}}}}}, true},
        {"/api/v1/user/ticket/fetch", 200, Json{{"data", {{"tickets", nullptr}}}}, false},
        {"/api/v1/user/ticket/fetch", 200, Json{{"data", {{"other", Json::array()}}}}, false},
        {"/api/v1/user/notice/fetch", 200,
         Json{{"data", {{"data", {{{"id", 1}, {"title", "t"}}}}, {"total", 1}}}}, true},
        {"/api/v1/user/invite/fetch", 200, Json{{"data", {{"stat", Json::array()}}}}, true},
        {"/api/v1/user/invite/fetch", 200, Json{{"data", {{"codes", {{{"id", 1}}}}}}}, false},
        {"/api/v1/user/invite/fetch", 200, Json{{"data", {{"codes", nullptr}, {"stat", 1}}}}, true},
        {"/api/v1/user/invite/fetch", 200, Json{{"data", {{"other", 1}}}}, false},
        {"/api/v1/user/invite/details", 200,
         Json{{"data", {{"records", {{{"id", 1}, {"trade_no", "t"}}}}}}}, true},
        {"/api/v1/user/order/detail", 200, Json{{"data", {{"trade_no", "t"}, {"status", 1}}}},
         true},
        {"/api/v1/user/order/detail", 200, Json{{"data", {{"trade_no", "t"}}}}, false},
        {"/api/v1/user/comm/config", 200, Json{{"data", {{"currency", "CNY"}}}}, true},
        {"/api/v1/client/app/getVersion", 200, Json{{"data", {{"windows_version", "1.0"}}}}, true},
        {"/api/v1/client/app/getVersion", 200, Json{{"data", {{"version", " "}}}}, false},
        {"/api/v1/user/logout", 200, Json{{"data", true}}, true},
        {"/api/v1/user/logout", 200, Json{{"ok", true}}, false},
        {"/api/v1/user/logout", 204, Json("not json"), false},
    };
    for (const auto& c : cases) {
        // The arguments run status, body, path, in a different order from the table's columns.
        EXPECT_EQ(isExpectedHostedApiSuccessResponse(c.status, c.body, QString(c.path)), c.expected)
            << c.path << " " << c.body.dump();
    }
}

TEST(HostedApiErrors, DecodeBody) {
    // Text that holds JSON is replaced by its parsed value.
    EXPECT_EQ(decodeBody(Json("{\"a\":1}")), Json({{"a", 1}}));
    // Text that cannot be parsed comes back as it was instead of raising an error, so callers can
    // still examine it. A value that is not text is passed through.
    EXPECT_EQ(decodeBody(Json("not json")), Json("not json"));
    EXPECT_EQ(decodeBody(Json(5)), Json(5));
}

} // namespace
} // namespace app
