// The client's colour schemes against the published Material Color Utilities 0.3.0, run once by
// Debian's node for every case (scripts/setup prepares the package in .deps).

#include "models/config.h"
#include "theme/dynamic_scheme.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <cmath>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace app {
namespace {

// The client's default primary colours as 32-bit ARGB; the cast keeps the low 32 bits of the
// 64-bit value.
std::vector<uint32_t> paletteSeeds() {
    std::vector<uint32_t> seeds;
    for (const int64_t color : defaultPrimaryColors()) {
        seeds.push_back(static_cast<uint32_t>(color));
    }
    return seeds;
}

// Must return the same list at each call: askOracle() sends one, the test builds another, and the
// answer is matched to it by position. The generator's fixed start value ensures that.
std::vector<uint32_t> oracleSeeds() {
    std::vector<uint32_t> seeds = paletteSeeds();
    // Black, white and greys, whose hue is noise and whose analogues are all alike.
    for (const uint32_t grey : {0x00u, 0xFFu, 0x01u, 0x33u, 0x77u, 0x80u, 0xBDu, 0xFEu}) {
        seeds.push_back(argbFromRgb(grey, grey, grey));
    }
    // Any 32-bit value, alpha included: a stored primary colour may carry any.
    std::mt19937 generator(20240611);
    for (int i = 0; i < 500; ++i) {
        seeds.push_back(static_cast<uint32_t>(generator()));
    }
    return seeds;
}

// 37 hues, 8 chromas and 13 tones make 3848 points, and the three added at the end make 3851. Hue
// 0 and hue 360 are both in, so the wrap is tried from both ends.
std::vector<std::array<double, 3>> oracleHctGrid() {
    std::vector<std::array<double, 3>> grid;
    for (int hue = 0; hue <= 360; hue += 10) {
        for (const double chroma : {0.0, 5.0, 16.0, 36.0, 48.0, 100.0, 150.0, 200.0}) {
            for (const double tone :
                 {0.0, 0.5, 10.0, 25.0, 40.0, 49.6, 50.0, 60.0, 70.0, 80.0, 90.0, 99.5, 100.0}) {
                grid.push_back({double(hue), chroma, tone});
            }
        }
    }
    // Off-grid hues, including a negative turn and one past 360.
    grid.push_back({-30.0, 48.0, 40.0});
    // 372.5 is the same direction as 12.5, just as -30 above is the same as 330.
    grid.push_back({372.5, 36.0, 80.0});
    grid.push_back({101.3, 64.2, 33.3});
    return grid;
}

// Seeds and the contrast levels each is tried at: every seed at the standard contrast (which the
// client uses) and at high contrast; the palette's colours also at reduced and medium contrast.
struct OracleSet {
    std::vector<uint32_t> seeds;
    std::vector<double> contrasts;
};

// The second set leaves out the 508 greys and random values, which keeps the number of schemes
// down.
std::vector<OracleSet> oracleSets() {
    return {{oracleSeeds(), {0.0, 1.0}}, {paletteSeeds(), {-1.0, 0.5}}};
}

std::vector<SchemeVariant> allVariants() {
    std::vector<SchemeVariant> variants;
    // Read from the enum's own table, so a variant added there is compared as well.
    for (const auto& entry : EnumWire<SchemeVariant>::values) {
        variants.push_back(entry.value);
    }
    return variants;
}

// Eight digits with leading zeros, alpha first: 0x80 becomes 00000080, so colours line up in
// messages.
std::string hex(uint32_t argb) {
    return QStringLiteral("%1").arg(argb, 8, 16, QLatin1Char('0')).toStdString();
}

// Runs the oracle over every case; an error text when it cannot.
std::optional<nlohmann::json> askOracle(std::string& error) {
    // prepareTestProcess() fills this variable in when the caller has not.
    const QString root = qEnvironmentVariable("APP_SOURCE_DIR");
    const QString package = root + QStringLiteral("/.deps/material-color-utilities");
    const QString script = root + QStringLiteral("/app/tests/theme/mcu_oracle.mjs");
    if (!QFile::exists(QStringLiteral("/usr/bin/node")) ||
        !QFile::exists(package + QStringLiteral("/index.js"))) {
        error = "/usr/bin/node or .deps/material-color-utilities is missing (scripts/setup "
                "installs both)";
        return std::nullopt;
    }
    nlohmann::json request;
    for (const OracleSet& set : oracleSets()) {
        // Pushing onto a key that does not exist yet makes it an array.
        request["sets"].push_back({{"seeds", set.seeds}, {"contrasts", set.contrasts}});
    }
    request["hct"] = oracleHctGrid();
    for (const SchemeVariant variant : allVariants()) {
        request["variants"].push_back(enumName(variant).toStdString());
    }
    for (const ColorRoleInfo& info : kColorRoles) {
        request["roles"].push_back(std::string(info.name));
    }
    QProcess node;
    node.start(QStringLiteral("/usr/bin/node"), {script, package});
    node.write(QByteArray::fromStdString(request.dump()));
    // Marks the end of the request; a script that reads its input to the end would otherwise wait
    // until the time limit.
    node.closeWriteChannel();
    // A failed start, a time-out, a crash and a non-zero exit code all end here, with what the
    // script wrote to standard error in the text.
    if (!node.waitForFinished(240'000) || node.exitStatus() != QProcess::NormalExit ||
        node.exitCode() != 0) {
        error = "the oracle failed: " + node.readAllStandardError().toStdString();
        return std::nullopt;
    }
    return nlohmann::json::parse(node.readAllStandardOutput().toStdString());
}

// One run of the oracle answers all three parts (a test program runs each test on its own).
TEST(SchemeOracle, SchemesHctAndSolverEqualTheOracle) {
    std::string error;
    const std::optional<nlohmann::json> answer = askOracle(error);
    ASSERT_TRUE(answer) << error;
    const std::vector<uint32_t> seeds = oracleSeeds();

    {
        SCOPED_TRACE("every role of every variant, light and dark");
        const std::vector<SchemeVariant> variants = allVariants();
        const std::vector<OracleSet> sets = oracleSets();
        ASSERT_EQ(answer->at("sets").size(), sets.size());
        size_t mismatches = 0;
        std::string firstMismatches;
        for (size_t s = 0; s < sets.size(); ++s) {
            const nlohmann::json& schemes = answer->at("sets")[s];
            // The 2 stands for light and dark. The size is checked first because the loops below
            // go by position alone.
            ASSERT_EQ(schemes.size(),
                      sets[s].seeds.size() * variants.size() * 2 * sets[s].contrasts.size());
            // Schemes lie flat in the order of the loops: seed, variant, brightness, contrast.
            // With two contrasts, indexes 0 and 1 are the first seed's light schemes in the first
            // variant, 2 and 3 its dark ones.
            size_t index = 0;
            for (const uint32_t seed : sets[s].seeds) {
                for (const SchemeVariant variant : variants) {
                    for (const Brightness brightness : {Brightness::light, Brightness::dark}) {
                        for (const double contrast : sets[s].contrasts) {
                            const ColorScheme ours =
                                generateColorScheme(seed, variant, brightness, contrast);
                            const auto& theirs = schemes[index++].get_ref<const std::string&>();
                            // One string holds a whole scheme, eight hex digits for each role in
                            // the order of kColorRoles: role 2 is at characters 16 to 23.
                            ASSERT_EQ(theirs.size(), kColorRoleCount * 8);
                            for (size_t r = 0; r < kColorRoleCount; ++r) {
                                const uint32_t want =
                                    std::stoul(theirs.substr(r * 8, 8), nullptr, 16);
                                const uint32_t got = ours.*kColorRoles[r].field;
                                // The count covers all differences, but just the first 20 are
                                // described, so a broad failure stays readable. The order of the
                                // conditions matters: the counter must not move for equal colours.
                                if (got != want && ++mismatches <= 20) {
                                    firstMismatches += "seed " + hex(seed) + " " +
                                                       enumName(variant).toStdString() + " " +
                                                       enumName(brightness).toStdString() +
                                                       " contrast " + std::to_string(contrast) +
                                                       " " + std::string(kColorRoles[r].name) +
                                                       ": " + hex(got) + ", oracle " + hex(want) +
                                                       "\n";
                                }
                            }
                        }
                    }
                }
            }
        }
        EXPECT_EQ(mismatches, 0u) << firstMismatches;
    }

    {
        SCOPED_TRACE("hue, chroma and tone of the seeds");
        const nlohmann::json& seedHct = answer->at("seedHct");
        ASSERT_EQ(seedHct.size(), seeds.size());
        for (size_t i = 0; i < seeds.size(); ++i) {
            const Hct hct = Hct::fromArgb(seeds[i]);
            const double hue = seedHct[i][0].get<double>();
            // Distance around the circle: 359 and 1 give 180 - |358 - 180| = 2, not 358, and equal
            // hues give 0.
            const double hueDistance = 180.0 - std::abs(std::abs(hct.hue - hue) - 180.0);
            EXPECT_NEAR(hueDistance, 0.0, 1e-9) << hex(seeds[i]);
            EXPECT_NEAR(hct.chroma, seedHct[i][1].get<double>(), 1e-9) << hex(seeds[i]);
            EXPECT_NEAR(hct.tone, seedHct[i][2].get<double>(), 1e-9) << hex(seeds[i]);
            // The colour has to come back unchanged, alpha included, also for random seeds that
            // are not opaque.
            EXPECT_EQ(hct.argb, seeds[i]);
        }
    }

    {
        SCOPED_TRACE("the solver over a grid of hue, chroma and tone");
        const auto grid = oracleHctGrid();
        const nlohmann::json& solved = answer->at("solved");
        ASSERT_EQ(solved.size(), grid.size());
        for (size_t i = 0; i < grid.size(); ++i) {
            const auto& [hue, chroma, tone] = grid[i];
            // Compared as text so that a failure shows hex digits instead of decimal numbers.
            EXPECT_EQ(hex(solveHct(hue, chroma, tone)), hex(solved[i].get<uint32_t>()))
                << "hue " << hue << " chroma " << chroma << " tone " << tone;
        }
    }
}

} // namespace
} // namespace app
