#pragma once

// A profile: one configuration the user can run, a subscription downloaded from a URL or an
// imported file. Its text lives encrypted in the profile file; the record holds what the client
// knows about it. Also the traffic allowance a subscription server reports, and the link that
// ties a rule to a profile (or to all profiles) in one scene.

#include "models/enum/enums.h"
#include "models/services.h"
#include "models/values.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace app {

// Traffic and expiry of a subscription. expire is seconds since 1970-01-01 UTC, 0 for none.
struct SubscriptionInfo {
    int64_t upload = 0;
    int64_t download = 0;
    int64_t total = 0;
    int64_t expire = 0;

    // Reads the "subscription-userinfo" header ("upload=1; download=2; total=3; expire=4");
    // an absent header, unknown keys and values that are no numbers give 0.
    static SubscriptionInfo formHString(const std::optional<QString>& header);

    bool operator==(const SubscriptionInfo&) const = default;
};

APP_RECORD(SubscriptionInfo, APP_FIELD(upload), APP_FIELD(download), APP_FIELD(total),
           APP_FIELD(expire))

struct ProfileUpdateOptions {
    ProfileDownloader downloader; // default: modelServices().downloader
    // A failed transformation, or a transformed text the core refuses, falls back to the bytes
    // as downloaded.
    bool fallbackToOriginalOnTransformFailure = true;
    ProfileTransform transform;
    std::optional<QString> userAgent;
};

struct Profile {
    int64_t id = 0;
    QString label;
    std::optional<QString> currentGroupName;
    QString url;
    std::optional<QDateTime> lastUpdateDate;
    Duration autoUpdateDuration{0};
    std::optional<SubscriptionInfo> subscriptionInfo;
    bool autoUpdate = true;
    OrderedMap<QString, QString> selectedMap;
    OrderedSet<QString> unfoldSet;
    OverwriteType overwriteType = OverwriteType::standard;
    std::optional<int64_t> scriptId;
    std::optional<int64_t> order;

    // A new profile with a fresh id, refreshed once a day.
    static Profile normal(const QString& label = {}, const QString& url = {});

    ProfileType type() const { return url.isEmpty() ? ProfileType::file : ProfileType::url; }
    // Key of the flag that tells that an update of this profile runs ("profile_<id>").
    QString updatingKey() const;
    // The label as shown: trimmed, or the id when it is blank.
    QString realLabel() const;

    // The profile file, created empty (with its folders) when missing.
    QCoro::Task<QString> file() const;
    // The profile file; with create false it may not exist.
    QCoro::Task<QString> getFile(bool create = true) const;
    // Downloads the profile again when its file is lost and it has a URL; nothing otherwise.
    QCoro::Task<std::optional<Profile>> checkAndUpdateAndCopy() const;
    // Downloads, optionally transforms, validates and saves the subscription, taking the label
    // (when it has none) and the traffic allowance from the response headers. On failure
    // nothing is written and the caller keeps the profile it had.
    QCoro::Task<Profile> update(ProfileUpdateOptions options = {}) const;
    // Validates the configuration with the core and writes it encrypted to the profile file;
    // the profile stamped with the time of the save. A configuration above the secure-file limit
    // (16 MiB) or not in UTF-8 fails with a FormatError; a refused one with the core's message.
    QCoro::Task<Profile> saveFile(QByteArray bytes) const;

    bool operator==(const Profile&) const = default;
};

APP_RECORD(Profile, APP_FIELD(id, kRequired), APP_FIELD(label), APP_FIELD(currentGroupName),
           APP_FIELD(url), APP_FIELD(lastUpdateDate), APP_FIELD(autoUpdateDuration, kRequired),
           APP_FIELD(subscriptionInfo), APP_FIELD(autoUpdate), APP_FIELD(selectedMap),
           APP_FIELD(unfoldSet), APP_FIELD(overwriteType), APP_FIELD(scriptId), APP_FIELD(order))

// The first profile with that id; nothing for no id or no match.
const Profile* getProfile(const std::vector<Profile>& profiles, std::optional<int64_t> id);
// The profile with a label that no other profile of the list carries: "A" becomes "A(1)",
// "A(2)" … while another profile is labelled so.
Profile optimizeLabel(const std::vector<Profile>& profiles, const Profile& profile);

// A rule tied to one profile (or to all when profileId is absent) in one scene, with its order
// key among the links of that scene.
struct ProfileRuleLink {
    std::optional<int64_t> profileId;
    int64_t ruleId = 0;
    std::optional<RuleScene> scene;
    std::optional<QString> order;

    // "<profileId>_<ruleId>_<scene>", leaving out the absent parts.
    QString key() const;

    bool operator==(const ProfileRuleLink&) const = default;
};

APP_RECORD(ProfileRuleLink, APP_FIELD(profileId), APP_FIELD(ruleId, kRequired), APP_FIELD(scene),
           APP_FIELD(order))

} // namespace app
