/*
 * Builds the address of an embedded support chat, decides which addresses its view may show, and
 * produces the script that passes the signed-in user's details to the open page. The builder and
 * the navigation rule read the same host setting, so a host set between the two makes an address
 * built earlier fail the rule. Account data flows from the session through the text formatters
 * into an ordered key and value list, which the script builder turns into queue commands. The
 * script carries the expected address with it and compares it again inside the page.
 */
#include "support/crisp.h"

#include "common/base/brand.h"
#include "common/base/errors.h"
#include "hosted/session/hosted_session_controller.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUrlQuery>

namespace app {

namespace {

QString& embedHostSetting() {
    static QString host = kDefaultCrispEmbedHost;
    return host;
}

// A JSON value as the text of a script literal.
QString jsonLiteral(const QJsonValue& value) {
    // QJsonDocument wraps only an array or object, so the value goes into a one-element array and
    // the outer brackets are cut off: ["https:"] becomes "https:" with its quotes and escapes
    // kept.
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

QString accessStatusText(HostedServiceAccessStatus status) {
    switch (status) {
    case HostedServiceAccessStatus::unauthenticated:
        return QStringLiteral("未登录");
    case HostedServiceAccessStatus::unavailable:
        return QStringLiteral("服务端暂不可用");
    case HostedServiceAccessStatus::banned:
        return QStringLiteral("账户已封禁");
    case HostedServiceAccessStatus::noPlan:
        return QStringLiteral("未购买套餐");
    case HostedServiceAccessStatus::expired:
        return QStringLiteral("套餐已过期");
    case HostedServiceAccessStatus::depleted:
        return QStringLiteral("流量已用完");
    case HostedServiceAccessStatus::active:
        return QStringLiteral("正常");
    }
    // Reached only for a value outside the listed enumerators; the status text is then empty.
    return {};
}

} // namespace

QString crispEmbedHost() {
    return embedHostSetting();
}

// Lower case matters because QUrl reports hosts in lower case and the navigation rule compares the
// strings exactly.
void setCrispEmbedHost(const QString& host) {
    embedHostSetting() = host.trimmed().toLower();
}

bool isValidCrispWebsiteId(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral(
        "^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$"));
    // The length test is not redundant: "$" also matches before a final line break, so an id
    // followed by one would pass the pattern alone at 37 characters.
    return text.size() == 36 && pattern.match(text).hasMatch();
}

QUrl buildCrispChatUri(const QString& localeTag, const QString& token, const QString& websiteId) {
    if (!isValidCrispWebsiteId(websiteId)) {
        throw ArgumentError("Invalid argument (websiteId): not a Crisp website id");
    }
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("website_id"), websiteId);
    query.addQueryItem(QStringLiteral("no_delay"), QStringLiteral("1"));
    // "zh_CN" becomes "zh-cn"; a blank tag leaves the parameter out altogether.
    const QString locale = localeTag.trimmed().replace(u'_', u'-').toLower();
    if (!locale.isEmpty()) {
        query.addQueryItem(QStringLiteral("locale"), locale);
    }
    const QString trimmedToken = token.trimmed();
    if (!trimmedToken.isEmpty()) {
        query.addQueryItem(QStringLiteral("token_id"), trimmedToken);
    }
    query.addQueryItem(QStringLiteral("session_merge"), QStringLiteral("true"));
    QUrl uri;
    uri.setScheme(QStringLiteral("https"));
    uri.setHost(crispEmbedHost());
    uri.setPath(kCrispEmbedPath);
    uri.setQuery(query);
    return uri;
}

QString crispWebsiteIdOf(const QUrl& uri) {
    const QStringList values =
        QUrlQuery(uri).allQueryItemValues(QStringLiteral("website_id"), QUrl::FullyDecoded);
    return values.isEmpty() ? QString() : values.first();
}

bool isAllowedCrispNavigationUri(const QUrl& uri, const QString& websiteId) {
    // An absent port reads as -1, so both no port and an explicit 443 pass. The path is compared
    // in encoded form, which keeps an escaped slash distinct from a real separator.
    if (!uri.isValid() || uri.scheme() != QLatin1String("https") ||
        uri.host() != crispEmbedHost() || uri.path(QUrl::FullyEncoded) != kCrispEmbedPath ||
        !uri.userInfo().isEmpty() || (uri.port() != -1 && uri.port() != 443)) {
        return false;
    }
    const QStringList values =
        QUrlQuery(uri).allQueryItemValues(QStringLiteral("website_id"), QUrl::FullyDecoded);
    // The count comes first, since first() needs a non-empty list and a repeated id would be
    // ambiguous. The match is case-sensitive, although either case is well formed.
    return values.size() == 1 && values.first() == websiteId && isValidCrispWebsiteId(websiteId);
}

bool isValidCrispChatUri(const QUrl& uri, const QString& websiteId) {
    return isAllowedCrispNavigationUri(uri, websiteId) && !uri.hasFragment();
}

namespace {

// Takes a double so that a caller can add two 64-bit counters without integer overflow. For
// example, 1610612736 bytes give "1.50 GB".
QString gigabytesText(double bytes) {
    if (bytes <= 0) {
        return QStringLiteral("0.00 GB");
    }
    return QString::number(bytes / 1073741824.0, 'f', 2) + QStringLiteral(" GB");
}

} // namespace

QString formatHostedBytes(int64_t bytes) {
    return gigabytesText(double(bytes));
}

QString formatHostedExpiry(int64_t seconds) {
    if (seconds <= 0) {
        return QStringLiteral("长期有效或未设置");
    }
    // The quoted T and Z are literal text; the Z holds true because the time is created in UTC.
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC)
        .toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'"));
}

QString formatHostedBalance(const QString& currencySymbol, int64_t cents) {
    const QString symbol =
        currencySymbol.trimmed().isEmpty() ? QStringLiteral("¥") : currencySymbol.trimmed();
    // The sign follows the symbol, so -150 cents give "¥-1.50".
    return symbol + QString::number(double(cents) / 100.0, 'f', 2);
}

std::optional<CrispUserData> buildCrispUserData(const HostedSessionController& session) {
    const auto& account = session.account();
    if (!account) {
        return std::nullopt;
    }
    const QString email = account->email.trimmed();
    if (email.isEmpty()) {
        return std::nullopt;
    }
    const auto& subscription = session.subscription();
    const QString planName = subscription && !subscription->planName.isEmpty()
                                 ? subscription->planName
                                 : QStringLiteral("未购买套餐");
    // The subscription's plan id and expiry win whenever one is loaded, even when they are zero;
    // the account's own values serve only without it.
    const int64_t planId = subscription ? subscription->planId : account->planId;
    const int64_t expiry = subscription ? subscription->expiredAt : account->expiredAt;
    // List order is the order sent. The qint64 casts pick one QJsonValue constructor on platforms
    // where int64_t is a different type of the same width.
    CrispSessionData data{
        {QStringLiteral("client_brand"), brandValues().userAgentProduct},
        {QStringLiteral("account_email"), email},
        {QStringLiteral("account_status"), accessStatusText(session.serviceAccessStatus())},
        {QStringLiteral("plan_name"), planName},
        {QStringLiteral("plan_id"), qint64(planId)},
        {QStringLiteral("balance"),
         formatHostedBalance(session.userConfig().currencySymbol, account->balance)},
        {QStringLiteral("expires_at"), formatHostedExpiry(expiry)},
        {QStringLiteral("traffic_used"),
         // A panel's figures may be anything up to the 64-bit limits, and so may their sum.
         gigabytesText(subscription ? double(subscription->upload) + double(subscription->download)
                                    : 0.0)},
        {QStringLiteral("traffic_remaining"),
         formatHostedBytes(subscription ? subscription->remaining() : 0)},
        {QStringLiteral("traffic_total"),
         formatHostedBytes(subscription ? subscription->transferEnable : 0)},
        {QStringLiteral("traffic_reset_day"), qint64(subscription ? subscription->resetDay : 0)},
        {QStringLiteral("account_banned"), account->banned},
    };
    // The e-mail doubles as the nickname.
    return CrispUserData{email, email, std::move(data)};
}

QString buildCrispUserSyncJavaScript(const QString& email, const QUrl& expectedUri,
                                     const QString& nickname, const CrispSessionData& sessionData) {
    // No site id is passed in, so the address is checked against its own: it needs exactly one
    // well-formed "website_id" besides the right host and path.
    if (!isValidCrispChatUri(expectedUri, crispWebsiteIdOf(expectedUri))) {
        throw ArgumentError("Invalid argument (expectedUri): not a Crisp chat address");
    }
    QJsonArray commands{
        QJsonArray{QStringLiteral("safe"), true},
        QJsonArray{QStringLiteral("set"), QStringLiteral("user:email"),
                   QJsonArray{email.trimmed()}},
        QJsonArray{QStringLiteral("set"), QStringLiteral("user:nickname"),
                   QJsonArray{nickname.trimmed()}},
    };
    // With the single entry plan_id = 7 the command becomes
    // ["set","session:data",[[["plan_id",7]]]]: pair, list of pairs, argument list.
    if (!sessionData.isEmpty()) {
        QJsonArray entries;
        for (const auto& [key, value] : sessionData) {
            entries.append(QJsonArray{key, value});
        }
        // Built step by step: a braced QJsonArray of one array would copy it, not nest it.
        QJsonArray argument;
        argument.append(entries);
        QJsonArray command{QStringLiteral("set"), QStringLiteral("session:data")};
        command.append(argument);
        commands.append(command);
    }
    // These forms mirror window.location, where a missing port is an empty string and the search
    // part includes its "?".
    const QString port = expectedUri.port() == -1 ? QString() : QString::number(expectedUri.port());
    const QString query = expectedUri.query(QUrl::FullyEncoded);
    const QString search = query.isEmpty() ? QString() : QLatin1Char('?') + query;
    // The order must match the parameters of the script's function below. Each value passes
    // through JSON, so quotes or backslashes in it cannot end the literal early.
    const QString arguments =
        QStringList{jsonLiteral(expectedUri.scheme() + QLatin1Char(':')),
                    jsonLiteral(expectedUri.host()),
                    jsonLiteral(port),
                    jsonLiteral(expectedUri.path(QUrl::FullyEncoded)),
                    jsonLiteral(search),
                    QString::fromUtf8(QJsonDocument(commands).toJson(QJsonDocument::Compact))}
            .join(u',');
    // The address test runs when the page executes the script, so a page that has moved on since
    // gets no user data and the result is false. The fragment is not compared. The queue is
    // created if absent, and true means that all commands were pushed.
    return QStringLiteral("(function(protocol,hostname,port,pathname,search,commands){"
                          "var l=window.location;"
                          "if(l.protocol!==protocol||l.hostname!==hostname||l.port!==port||"
                          "l.pathname!==pathname||l.search!==search){return false;}"
                          "if(!window.$crisp){window.$crisp=[];}"
                          "for(var i=0;i<commands.length;i++){window.$crisp.push(commands[i]);}"
                          "return true;})(") +
           arguments + QLatin1Char(')');
}

} // namespace app
