#pragma once

#include "common/storage/preferences.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace app {

// The hosted client's entries in the preferences store: the brand's network-policy revision and
// the Orlest edition's identification state.
class HostedPreferences {
public:
    static constexpr int kMaxRecentCodes = 5;

    explicit HostedPreferences(Preferences& store = preferences())
        : m_store(store) {}

    QCoro::Task<int64_t> getBrandNetworkPolicyRevision(QString brandId);
    QCoro::Task<bool> setBrandNetworkPolicyRevision(QString brandId, int64_t revision);
    QCoro::Task<void> clearBrandNetworkPolicyRevision(QString brandId);

    // The code trimmed and lower-cased; nothing stores empty text.
    QCoro::Task<bool> setOrlestActiveCode(std::optional<QString> code);
    QCoro::Task<std::optional<QString>> getOrlestActiveCode();
    // Whether the active-code entry exists at all, empty text included.
    QCoro::Task<bool> hasOrlestActiveCodeState();
    // Trims and lower-cases, drops blank codes and keeps the first five.
    QCoro::Task<bool> setOrlestRecentCodes(QStringList codes);
    QCoro::Task<QStringList> getOrlestRecentCodes();
    QCoro::Task<bool> getOrlestConsent();
    QCoro::Task<bool> setOrlestConsent(bool accepted);

private:
    Preferences& m_store;
};

} // namespace app
