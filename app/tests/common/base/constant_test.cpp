/*
 * Checks the values derived from the process-wide brand: client version, user agent, helper
 * settings, logo path, pipe name and release addresses. The fixture sets a loaded brand before
 * each test, and a test alters it through changeBrand before asking again. The version, user agent
 * and addresses follow the brand as it is at the call, whereas the pipe name keeps its first
 * value.
 */
#include "common/base/brand.h"
#include "common/base/constant.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace app {
namespace {

// Each test starts from a loaded brand and puts the neutral values back afterwards.
class ConstantTest : public ::testing::Test {
protected:
    void SetUp() override {
        BrandValues brand;
        brand.loaded = true;
        brand.id = "lumeri";
        brand.userAgentProduct = "Lumeri";
        brand.buildVersion = "2.3.4+17";
        brand.projectLink = "https://github.com/owner/repo";
        brand.helperPort = 47890;
        brand.helperServiceName = "LumeriHelper";
        brand.logoAssetPath = "assets/brand/logo.png";
        setBrandValues(brand);
    }
    void TearDown() override { setBrandValues({}); }

    // Starts from the current values, so fields that are not touched keep what an earlier change
    // in the same test gave them.
    void changeBrand(const std::function<void(BrandValues&)>& change) {
        BrandValues brand = brandValues();
        change(brand);
        setBrandValues(brand);
    }
};

TEST_F(ConstantTest, ClientVersionPrefersTheLoadedBrand) {
    EXPECT_EQ(effectiveClientVersion(), "2.3.4");
    // While the brand is loaded and has a version, the argument is ignored.
    EXPECT_EQ(effectiveClientVersion(" 9.9.9 "), "2.3.4");

    struct Case {
        bool loaded;
        QString buildVersion;
        std::optional<QString> version;
        QString expected;
    };
    // The version is the part before the plus sign. An unloaded brand, or one with only blanks
    // there, gives way to the trimmed argument, and with neither the result is 0.0.0. A
    // pre-release part such as -beta.1 stays.
    const std::vector<Case> cases = {
        {false, "2.3.4+17", " 1.0.0 ", "1.0.0"},
        {true, " +17", " 1.0.0 ", "1.0.0"},
        {true, "", std::nullopt, "0.0.0"},
        {true, "", "   ", "0.0.0"},
        {true, "3.0.0-beta.1+2", std::nullopt, "3.0.0-beta.1"},
    };
    for (const auto& c : cases) {
        changeBrand([&](BrandValues& b) {
            b.loaded = c.loaded;
            b.buildVersion = c.buildVersion;
        });
        EXPECT_EQ(effectiveClientVersion(c.version), c.expected) << c.buildVersion.toStdString();
    }
}

TEST_F(ConstantTest, UserAgentNamesProductSystemAndVersion) {
    EXPECT_EQ(clientUserAgentProduct(), "Lumeri");
    // The system word comes from the running platform, so these expectations hold on Linux.
    EXPECT_EQ(clientUserAgentForOperatingSystem(), "Lumeri-Linux-2.3.4");
    // Without a loaded brand the version comes from the argument, but the product name is still
    // read from the brand.
    changeBrand([](BrandValues& b) { b.loaded = false; });
    EXPECT_EQ(clientUserAgentForOperatingSystem("1.5.0"), "Lumeri-Linux-1.5.0");
    EXPECT_EQ(PackageInfo{" 1.6.0 "}.ua(), "Lumeri-Linux-1.6.0");

    // Platform names are matched after trimming and without regard to case, as " MacOS " shows; an
    // unlisted one becomes "Unknown".
    const std::vector<std::pair<QString, QString>> words = {
        {"android", "Android"}, {" MacOS ", "macOS"}, {"windows", "Windows"},
        {"ios", "iOS"},         {"linux", "Linux"},   {"fuchsia", "Unknown"}};
    for (const auto& [platform, word] : words) {
        EXPECT_EQ(operatingSystemWord(platform), word);
    }
}

TEST_F(ConstantTest, HelperAndLogoComeFromTheBrand) {
    EXPECT_EQ(helperPort(), 47890);
    EXPECT_EQ(appHelperService(), "LumeriHelper");
    EXPECT_EQ(appLogoAsset(), "assets/brand/logo.png");
}

TEST_F(ConstantTest, PipeNameIsDrawnOncePerProcess) {
    const QString name = windowsPipeName();
    // The suffix is a number from 0 to 9999 without leading zeros. The name is fixed once drawn,
    // so the first draw in the process must happen under the id "lumeri".
    EXPECT_TRUE(QRegularExpression("^lumeri_(0|[1-9]\\d{0,3})$").match(name).hasMatch())
        << name.toStdString();
    changeBrand([](BrandValues& b) { b.id = "other"; });
    EXPECT_EQ(windowsPipeName(), name);
}

TEST_F(ConstantTest, ReleaseAddressesFollowTheProjectLink) {
    struct Case {
        QString link;
        QString page;
        QString api;
    };
    const QString api = "https://api.github.com/repos/owner/repo/releases/latest";
    // Trailing slashes are dropped before the page suffix is added, and the suffix is added to any
    // text that is not empty. The API address is stricter: it needs a known host, in any letter
    // case, and exactly an owner and a repository, otherwise it is empty.
    const std::vector<Case> cases = {
        {"https://github.com/owner/repo", "https://github.com/owner/repo/releases/latest", api},
        {"https://github.com/owner/repo//", "https://github.com/owner/repo/releases/latest", api},
        {"https://GitHub.com/owner/repo/", "https://GitHub.com/owner/repo/releases/latest", api},
        {"", "", ""},
        {"https://github.com/owner", "https://github.com/owner/releases/latest", ""},
        {"https://github.com/owner/repo/tree", "https://github.com/owner/repo/tree/releases/latest",
         ""},
        {"https://gitlab.com/owner/repo", "https://gitlab.com/owner/repo/releases/latest", ""},
        {"not a link", "not a link/releases/latest", ""},
    };
    for (const auto& c : cases) {
        changeBrand([&](BrandValues& b) { b.projectLink = c.link; });
        EXPECT_EQ(projectUrl(), c.link);
        EXPECT_EQ(projectLatestReleaseUrl(), c.page) << c.link.toStdString();
        EXPECT_EQ(projectLatestReleaseApiUrl(), c.api) << c.link.toStdString();
    }
    changeBrand([](BrandValues& b) { b.projectLink = "https://code.example/o/r"; });
    // The argument pairs a further host with its API base, so links to code.example get an API
    // address too.
    EXPECT_EQ(projectLatestReleaseApiUrl({"code.example", "https://api.code.example"}),
              "https://api.code.example/repos/o/r/releases/latest");
}

} // namespace
} // namespace app
