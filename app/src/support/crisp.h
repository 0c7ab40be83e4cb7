#pragma once

// What the client exchanges with the support chat's page: the embed address for the chat site
// and this installation, the rule for the addresses the chat's view may show, and the script that
// hands the signed-in user's data to the open page through its command queue. Pure functions.

#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <cstdint>

namespace app {

class HostedSessionController;

inline const QString kCrispEmbedPath = QStringLiteral("/chat/embed/");
// The chat service's host for embedded chats.
inline const QString kDefaultCrispEmbedHost = QStringLiteral("go.crisp.chat");

// The one host chat addresses use and the rule accepts; a setting (tests serve it locally).
QString crispEmbedHost();
void setCrispEmbedHost(const QString& host);

// The 8-4-4-4-12 hexadecimal form, either case, nothing around it.
bool isValidCrispWebsiteId(const QString& text);

// https://<host>/chat/embed/?website_id&no_delay=1[&locale][&token_id]&session_merge=true.
// ArgumentError "websiteId" for an unusable site id.
QUrl buildCrispChatUri(const QString& localeTag, const QString& token, const QString& websiteId);

// https on the embed host and path, no user information, no port but 443, exactly one
// "website_id" equal to the (valid) site id; other parameters and the fragment are free.
bool isAllowedCrispNavigationUri(const QUrl& uri, const QString& websiteId);
// The rule, and no fragment.
bool isValidCrispChatUri(const QUrl& uri, const QString& websiteId);
// The decoded "website_id" of an address, empty when it has none (the first when several).
QString crispWebsiteIdOf(const QUrl& uri);

// The session data entries for the support staff, in the order they are sent.
using CrispSessionData = QList<QPair<QString, QJsonValue>>;

struct CrispUserData {
    QString email;
    QString nickname;
    CrispSessionData sessionData;
    bool operator==(const CrispUserData&) const = default;
};

// Above 0: bytes / 2^30 with two decimals and " GB"; else "0.00 GB".
QString formatHostedBytes(int64_t bytes);
// UTC ISO-8601 with milliseconds ("2026-01-02T03:04:05.000Z"), or "长期有效或未设置" at 0 or below.
QString formatHostedExpiry(int64_t seconds);
// "¥1.50" for 150 cents with the symbol "¥".
QString formatHostedBalance(const QString& currencySymbol, int64_t cents);

// The user data of the session's signed-in account; none without an account or with a blank
// e-mail.
std::optional<CrispUserData> buildCrispUserData(const HostedSessionController& session);

// One self-calling function that pushes ["safe", true], the e-mail, the nickname and (when not
// empty) the session data into $crisp, only when the page is still on expectedUri. The same inputs
// give the same text. ArgumentError "expectedUri" when it is not a valid chat address.
QString buildCrispUserSyncJavaScript(const QString& email, const QUrl& expectedUri,
                                     const QString& nickname, const CrispSessionData& sessionData);

} // namespace app
