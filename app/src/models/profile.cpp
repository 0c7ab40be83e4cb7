/*
 * Creates profile records, finds and labels them in a list, and turns a subscription's traffic
 * header into numbers. The header is split into key and value pairs, and each value goes through a
 * strict integer reader, so a malformed number ends as 0 instead of an error. Labels and ids work
 * together: a blank label is shown as the id, and the search for a free label tests that shown
 * text against the stored labels of the other profiles. The functions work on the records passed
 * to them and touch neither files nor the network.
 */
#include "models/profile.h"

#include "common/base/snowflake.h"
#include "common/base/utils.h"
#include "common/data/string_ext.h"

#include <QHash>
#include <QStringList>
#include <algorithm>
#include <limits>

namespace app {

namespace {

// A header number: white space around it, an optional sign, then decimal digits or hexadecimal
// digits after "0x". Anything else, or a value outside 64 bits, is no number.
std::optional<int64_t> parseHeaderInteger(QStringView text) {
    text = text.trimmed();
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    int base = 10;
    // More than two characters are required, so a bare "0x" stays decimal and fails at the "x"
    // below.
    if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
        base = 16;
        text = text.mid(2);
    }
    if (text.isEmpty()) {
        return std::nullopt;
    }
    // Accumulate as a negative number so that the smallest 64-bit value still fits.
    const int64_t limit = std::numeric_limits<int64_t>::min();
    int64_t value = 0;
    for (const QChar c : text) {
        int digit = -1;
        if (c >= u'0' && c <= u'9') {
            digit = c.unicode() - u'0';
        } else if (base == 16 && c >= u'a' && c <= u'f') {
            digit = c.unicode() - u'a' + 10;
        } else if (base == 16 && c >= u'A' && c <= u'F') {
            digit = c.unicode() - u'A' + 10;
        }
        if (digit < 0) {
            return std::nullopt;
        }
        // Tests for overflow before it can happen. Division rounds toward zero, so the bound is
        // exact: in base 10 with value -922337203685477580, digit 8 still fits, while digit 9
        // gives the bound -922337203685477579 and is refused.
        if (value < (limit + digit) / base) {
            return std::nullopt;
        }
        value = value * base - digit;
    }
    if (!negative) {
        // The smallest 64-bit value has no positive counterpart, so negating it would overflow:
        // 9223372036854775808 is refused, the same digits after a minus sign are accepted.
        if (value == limit) {
            return std::nullopt;
        }
        value = -value;
    }
    return value;
}

} // namespace

SubscriptionInfo SubscriptionInfo::formHString(const std::optional<QString>& header) {
    SubscriptionInfo info;
    if (!header) {
        return info;
    }
    QHash<QString, std::optional<int64_t>> values;
    for (const QStringView segment : QStringView(*header).split(u';')) {
        const QStringView trimmed = segment.trimmed();
        const qsizetype eq = trimmed.indexOf(u'=');
        if (eq < 0) {
            continue;
        }
        const qsizetype next = trimmed.indexOf(u'=', eq + 1);
        // The value ends at a second equals sign, so "total=3=4" reads as 3.
        const QStringView value =
            next < 0 ? trimmed.mid(eq + 1) : trimmed.mid(eq + 1, next - eq - 1);
        // A repeated key replaces the earlier entry even when its value is no number: "upload=5;
        // upload=x" gives 0.
        values.insert(trimmed.left(eq).toString(), parseHeaderInteger(value));
    }
    const auto take = [&](const QString& key) { return values.value(key).value_or(0); };
    info.upload = take(QStringLiteral("upload"));
    info.download = take(QStringLiteral("download"));
    info.total = take(QStringLiteral("total"));
    info.expire = take(QStringLiteral("expire"));
    return info;
}

Profile Profile::normal(const QString& label, const QString& url) {
    Profile profile;
    profile.id = snowflake().id();
    profile.label = label;
    profile.url = url;
    profile.autoUpdateDuration = std::chrono::hours(24);
    return profile;
}

QString Profile::updatingKey() const {
    return QStringLiteral("profile_") + QString::number(id);
}

QString Profile::realLabel() const {
    return takeFirstValid(label, {QString::number(id)});
}

// The pointer leads into the caller's vector and is valid only until that vector is changed or
// destroyed.
const Profile* getProfile(const std::vector<Profile>& profiles, std::optional<int64_t> id) {
    if (!id) {
        return nullptr;
    }
    for (const auto& profile : profiles) {
        if (profile.id == *id) {
            return &profile;
        }
    }
    return nullptr;
}

namespace {

// The label itself when no other profile carries what it shows; else the first of "shown(1)",
// "shown(2)" … that none carries.
QString uniqueLabel(const std::vector<Profile>& profiles, const QString& label, int64_t id) {
    QString candidate = label;
    while (true) {
        const QString shown = takeFirstValid(candidate, {QString::number(id)});
        const bool taken = std::any_of(profiles.begin(), profiles.end(), [&](const Profile& p) {
            // The profile's own entry is skipped, so a profile already in the list can keep its
            // label.
            return p.id != id && p.label == shown;
        });
        if (!taken) {
            // Returns the candidate and not the shown text, so a blank label stays blank as long
            // as no other profile is labelled with this id.
            return candidate;
        }
        candidate = Utils::getOverwriteLabel(shown);
    }
}

} // namespace

Profile optimizeLabel(const std::vector<Profile>& profiles, const Profile& profile) {
    Profile labelled = profile;
    labelled.label = uniqueLabel(profiles, profile.label, profile.id);
    return labelled;
}

QString ProfileRuleLink::key() const {
    QStringList parts;
    if (profileId) {
        parts << QString::number(*profileId);
    }
    parts << QString::number(ruleId);
    if (scene) {
        parts << enumName(*scene);
    }
    return parts.join(u'_');
}

} // namespace app
