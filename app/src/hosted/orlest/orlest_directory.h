#pragma once

// The Orlest edition's service directory: which hosted service a site identification code names,
// and each service's API hosts, object-storage URLs, website, logo, support chat and node
// visibility. Published by the operator on the brand's object-storage URLs, optionally sealed.

#include "common/data/json.h"
#include "config/brand_config.h"

#include <QCoroTask>
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace app {

class HttpHostedJsonClient;

inline constexpr qsizetype kOrlestDirectoryMaximumBytes = 65'536;

// The code trimmed and lower-cased.
QString normalizeOrlestCode(const QString& code);

struct OrlestServiceProfile {
    QString serviceId;
    QString displayName;
    QString userAgentProduct;
    QString logoUrl;
    QStringList apiDomains; // never empty
    QStringList oss;
    QString website;
    QString crispWebsiteId;
    QString panelType = QStringLiteral("v2board");
    std::optional<bool> showSsNodes;
    std::optional<bool> showAutoSelect;
    std::optional<bool> showFallback;
    bool operator==(const OrlestServiceProfile&) const = default;
};

class OrlestDirectory {
public:
    OrlestDirectory(QMap<QString, OrlestServiceProfile> services, QMap<QString, QString> codes)
        : m_services(std::move(services))
        , m_codes(std::move(codes)) {}

    const QMap<QString, OrlestServiceProfile>& services() const { return m_services; }
    const QMap<QString, QString>& codes() const { return m_codes; }
    std::optional<OrlestServiceProfile> profileFor(const QString& code) const;

private:
    QMap<QString, OrlestServiceProfile> m_services;
    QMap<QString, QString> m_codes;
};

// Further API origins known for a service's API host, keyed "<service id>|<host>".
using OrlestApiOriginRepairs = QMap<QString, QStringList>;
// This build's table (empty: the edition's directory lists every origin itself).
const OrlestApiOriginRepairs& orlestApiOriginRepairs();

// Strict reading; every failure is a FormatError with the user-facing Chinese message. `config`
// gives the fallbacks of the website and the user-agent product.
OrlestDirectory
parseOrlestDirectory(const QString& text, const AppConfig& config,
                     const OrlestApiOriginRepairs& repairs = orlestApiOriginRepairs());
OrlestDirectory
parseOrlestDirectory(const Json& value, const AppConfig& config,
                     const OrlestApiOriginRepairs& repairs = orlestApiOriginRepairs());

class OrlestDirectoryClient {
public:
    // The endpoint client is a direct one with the built-in route as fallback by default.
    explicit OrlestDirectoryClient(AppConfig config,
                                   std::shared_ptr<HttpHostedJsonClient> jsonClient = {});
    virtual ~OrlestDirectoryClient();

    // Asks every configured object-storage URL at once and reads the first acceptable answer.
    virtual QCoro::Task<OrlestDirectory> fetch();

    const AppConfig& config() const { return m_config; }

private:
    AppConfig m_config;
    std::shared_ptr<HttpHostedJsonClient> m_jsonClient;
};

} // namespace app
