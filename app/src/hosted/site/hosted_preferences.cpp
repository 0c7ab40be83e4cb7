/*
 * Reads and writes a few hosted entries in the shared preferences store, keeping no copy of its
 * own. Readers check the stored type first and turn a missing or mistyped entry into a plain
 * default, so damaged data does not raise an error. Codes are normalised on writing, and the two
 * code readers differ in how much they repeat of that.
 */
#include "hosted/site/hosted_preferences.h"

namespace app {

namespace {

const QString kActiveCode = QStringLiteral("orlest.active_code.v1");
const QString kRecentCodes = QStringLiteral("orlest.recent_codes.v1");
const QString kConsent = QStringLiteral("orlest.data_collection_consent.v1");

QString brandNetworkPolicyKey(const QString& brandId) {
    return QStringLiteral("brandNetworkPolicyRevision.") + brandId;
}

QString normalizedCode(const QString& code) {
    return code.trimmed().toLower();
}

} // namespace

QCoro::Task<int64_t> HostedPreferences::getBrandNetworkPolicyRevision(QString brandId) {
    const Json* value = m_store.value(brandNetworkPolicyKey(brandId));
    // A missing or non-integer entry reads as 0, so callers cannot tell it from a stored revision
    // of 0.
    if (value == nullptr || !value->is_number_integer()) {
        co_return 0;
    }
    co_return value->get<int64_t>();
}

QCoro::Task<bool> HostedPreferences::setBrandNetworkPolicyRevision(QString brandId,
                                                                   int64_t revision) {
    co_return co_await m_store.setValue(brandNetworkPolicyKey(brandId), revision);
}

QCoro::Task<void> HostedPreferences::clearBrandNetworkPolicyRevision(QString brandId) {
    co_await m_store.remove(brandNetworkPolicyKey(brandId));
}

QCoro::Task<bool> HostedPreferences::setOrlestActiveCode(std::optional<QString> code) {
    // No code and a blank code both become empty text, and the entry is kept rather than removed.
    // Afterwards getOrlestActiveCode gives none while hasOrlestActiveCodeState still gives true,
    // which tells a cleared code from one never set.
    const std::string text = code ? normalizedCode(*code).toStdString() : std::string();
    co_return co_await m_store.setValue(kActiveCode, text);
}

QCoro::Task<std::optional<QString>> HostedPreferences::getOrlestActiveCode() {
    const Json* value = m_store.value(kActiveCode);
    if (value == nullptr || !value->is_string()) {
        co_return std::nullopt;
    }
    const QString code = QString::fromStdString(value->get<std::string>()).trimmed();
    if (code.isEmpty()) {
        co_return std::nullopt;
    }
    // Lower-cased again on reading, so an entry stored in another form still matches what the
    // setter would write.
    co_return code.toLower();
}

QCoro::Task<bool> HostedPreferences::hasOrlestActiveCodeState() {
    co_return m_store.value(kActiveCode) != nullptr;
}

QCoro::Task<bool> HostedPreferences::setOrlestRecentCodes(QStringList codes) {
    Json list = Json::array();
    for (const QString& code : codes) {
        const QString normalized = normalizedCode(code);
        // The limit counts kept codes, so blanks use up no place. Duplicates stay: " AB ", "" and
        // "ab" are stored as "ab", "ab".
        if (!normalized.isEmpty() && list.size() < size_t(kMaxRecentCodes)) {
            list.push_back(normalized.toStdString());
        }
    }
    co_return co_await m_store.setValue(kRecentCodes, std::move(list));
}

QCoro::Task<QStringList> HostedPreferences::getOrlestRecentCodes() {
    QStringList codes;
    const Json* value = m_store.value(kRecentCodes);
    if (value != nullptr && value->is_array()) {
        for (const Json& item : *value) {
            if (item.is_string()) {
                const QString code = QString::fromStdString(item.get<std::string>());
                // Trimming serves only the blank test here; the code is returned as stored, and
                // the limit of the setter is not applied again.
                if (!code.trimmed().isEmpty()) {
                    codes << code;
                }
            }
        }
    }
    co_return codes;
}

QCoro::Task<bool> HostedPreferences::getOrlestConsent() {
    const Json* value = m_store.value(kConsent);
    // Only a stored boolean true counts as consent; a missing entry or another type, such as the
    // text "true", reads as refusal.
    co_return value != nullptr && value->is_boolean() && value->get<bool>();
}

QCoro::Task<bool> HostedPreferences::setOrlestConsent(bool accepted) {
    co_return co_await m_store.setValue(kConsent, accepted);
}

} // namespace app
