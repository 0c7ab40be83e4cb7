/*
 * Feeds an old JSON configuration and its profile files through oldToNow and compares the returned
 * data and the files written to the target directory. Old string ids become new integer ids, and
 * these name the copied files and join profiles, scripts and rules through the link list. The
 * sample mixes good entries with ones lacking an id, a label or a source file, to show which are
 * dropped and which are kept without a file. A second test covers an empty document and shapes
 * that must throw.
 */
#include "core/migration/old_config_migration.h"

#include "common/base/errors.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace app {
namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
    // Creates the parent directory first, since opening a file for writing does not create missing
    // directories.
    QDir().mkpath(path.left(path.lastIndexOf(QLatin1Char('/'))));
    QFile file(path);
    // A failed ASSERT leaves only this helper; the calling test goes on and fails later on the
    // missing content.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    // The marker text keeps a file that could not be opened apart from an empty one, for which
    // readAll() gives an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class OldConfigMigrationTest : public ::testing::Test {
protected:
    QTemporaryDir source;
    QTemporaryDir target;
};

TEST_F(OldConfigMigrationTest, EveryProfileAndSettingIsKept) {
    writeFile(source.path() + QStringLiteral("/profiles/p1.yaml"), "proxies: []\n");
    writeFile(source.path() + QStringLiteral("/profiles/p2.yaml"), "rules: []\n");
    const Json old = Json::parse(R"({
        "isAccessControl": true,
        "accessControl": {"mode": "acceptSelected"},
        "vpnProps": {"enable": true},
        "dav": {"uri": "https://dav.example", "user": "u", "password": "pw"},
        "appSetting": {"recoveryStrategy": "override", "locale": "en"},
        "proxiesStyle": {"type": "list"},
        "scriptProps": {"scripts": [{"id": "s1", "label": "Main", "content": "function main(c){return c}"},
                                    {"id": "s2", "content": "no label"}]},
        "rules": [{"id": "r1", "value": "DOMAIN,a.com,DIRECT"}],
        "profiles": [
            {"id": "p1", "label": "One", "url": "https://sub.example/1", "autoUpdateDuration": 86400000,
             "overwrite": {"type": "standard", "standardOverwrite": {
                 "addedRules": [{"id": "r1", "value": "DOMAIN,a.com,DIRECT"},
                                {"id": "r2", "value": "MATCH,Proxy"}],
                 "disabledRuleIds": ["r1", "r9"]}}},
            {"id": "p2", "label": "Two", "url": "", "autoUpdateDuration": 0,
             "overwrite": {"type": "script", "scriptOverwrite": {"scriptId": "s1"}}},
            {"label": "no id"},
            {"id": "../../escape", "label": "Odd", "url": "", "autoUpdateDuration": 0},
            {"id": "p404", "label": "Lost", "url": "", "autoUpdateDuration": 0}
        ],
        "currentProfileId": "p2"
    })");
    const MigrationData data = oldToNow(old, source.path(), target.path());
    const Json& m = data.configMap.json();

    // The separate isAccessControl flag ends up inside the object as "enable", next to the mode
    // taken from the old accessControl.
    EXPECT_EQ(m["vpnProps"]["accessControl"],
              Json::parse(R"({"mode": "acceptSelected", "enable": true})"));
    EXPECT_EQ(m["vpnProps"]["accessControlProps"], m["vpnProps"]["accessControl"]);
    EXPECT_EQ(m["davProps"], old["dav"]);
    EXPECT_EQ(m["appSettingProps"]["restoreStrategy"], "override");
    EXPECT_EQ(m["appSettingProps"]["locale"], "en");
    EXPECT_EQ(m["proxiesStyleProps"], old["proxiesStyle"]);
    // The old key is still there beside the new davProps, so the conversion adds to the map
    // instead of renaming in place.
    EXPECT_TRUE(m.contains("dav"));

    // Of the two scripts, s2 has no label and is dropped; the file count below confirms that its
    // content was not written either.
    ASSERT_EQ(data.scripts.size(), 1u);
    EXPECT_EQ(data.scripts[0].label, "Main");
    EXPECT_EQ(readFile(target.path() + QStringLiteral("/scripts/") +
                       QString::number(data.scripts[0].id) + QStringLiteral(".js")),
              "function main(c){return c}");
    EXPECT_EQ(QDir(target.path() + QStringLiteral("/scripts")).entryList(QDir::Files).size(), 1);

    // Five entries go in and four come out: the one without an id is dropped, while the odd id and
    // the lost file still give a profile.
    ASSERT_EQ(data.profiles.size(), 4u);
    const Profile& one = data.profiles[0];
    const Profile& two = data.profiles[1];
    EXPECT_EQ(one.label, "One");
    EXPECT_EQ(one.url, "https://sub.example/1");
    EXPECT_EQ(two.overwriteType, OverwriteType::script);
    // The old reference "s1" is translated to the script's new id; a stale value would leave the
    // profile without its script.
    EXPECT_EQ(two.scriptId, data.scripts[0].id);
    EXPECT_EQ(m["currentProfileId"], two.id);
    // The source was p1.yaml; the copy is named after the new id, so file and profile must be
    // looked up by the same number.
    EXPECT_EQ(readFile(oldProfilePath(target.path(), QString::number(one.id))), "proxies: []\n");
    EXPECT_EQ(readFile(oldProfilePath(target.path(), QString::number(two.id))), "rules: []\n");
    // Neither a file for an id that is no plain name nor an empty one for a missing source.
    for (size_t i = 2; i < 4; ++i) {
        EXPECT_FALSE(
            QFile::exists(oldProfilePath(target.path(), QString::number(data.profiles[i].id))));
    }
    EXPECT_EQ(m["profiles"].size(), 4u);

    // The global rule and the added rule with its id share one new id; r9 was never met.
    ASSERT_EQ(data.rules.size(), 3u);
    const int64_t r1 = data.rules[0].id;
    // r1 occurs as a global rule and as an added rule, so it is listed twice under one id, which
    // lets the disabled link further down point at it too.
    EXPECT_EQ(data.rules[1].id, r1);
    EXPECT_EQ(data.rules[2].rawValue(), "MATCH,Proxy");
    // In order: r1 as a global link without a profile, r1 and r2 added to profile One, and r1
    // disabled there. The disabled id r9 gives no link because no rule with that id was seen.
    const std::vector<ProfileRuleLink> links{
        {std::nullopt, r1, std::nullopt, std::nullopt},
        {one.id, r1, RuleScene::added, std::nullopt},
        {one.id, data.rules[2].id, RuleScene::added, std::nullopt},
        {one.id, r1, RuleScene::disabled, std::nullopt}};
    EXPECT_EQ(data.links, links);
}

TEST_F(OldConfigMigrationTest, EmptyDocumentAndBadShapes) {
    const MigrationData data = oldToNow(Json::object(), source.path(), target.path());
    EXPECT_TRUE(data.profiles.empty() && data.rules.empty() && data.scripts.empty());
    // With no current profile in the input the key is still written, as null, and so are the other
    // converted keys, such as restoreStrategy.
    EXPECT_TRUE(data.configMap.json()["currentProfileId"].is_null());
    EXPECT_TRUE(data.configMap.json().contains("davProps"));
    EXPECT_EQ(data.configMap.json()["appSettingProps"],
              Json::parse(R"({"restoreStrategy": null})"));

    // Three wrong shapes: a numeric id, an object where the list belongs, and a numeric value.
    // They must throw rather than lose rules silently.
    for (const char* bad :
         {R"({"rules": [{"id": 1, "value": "MATCH,DIRECT"}]})", R"({"rules": {"id": "x"}})",
          R"({"rules": [{"id": "x", "value": 3}]})"}) {
        EXPECT_ANY_THROW(oldToNow(Json::parse(bad), source.path(), target.path())) << bad;
    }
}

} // namespace
} // namespace app
