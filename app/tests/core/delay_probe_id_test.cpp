/*
 * Pins the text ids derived from proxy names: a 64-bit hash, read as signed, is written as its
 * magnitude in lowercase hex.
 */
#include "core/delay_probe_id.h"

#include <gtest/gtest.h>

namespace app {
namespace {

// The ids for "A" and "a" have fifteen digits, so leading zeros are not padded. Each flag letter
// is a surrogate pair and so hashes as two units.
TEST(DelayProbeProxyId, HashesUtf16UnitsHighByteFirstAndWritesTheMagnitude) {
    // Values worked out independently of this code.
    const std::vector<std::pair<QString, QString>> cases = {
        {QString(), QStringLiteral("340d631b7bdddcdb")}, // negative basis: its magnitude
        {QStringLiteral("A"), QStringLiteral("8324707b4eb017a")},
        {QStringLiteral("a"), QStringLiteral("8326707b4eb37da")},
        {QStringLiteral("香港 01"), QStringLiteral("7895f2ea398f0aaf")},
        {QStringLiteral("🇭🇰 HK"), QStringLiteral("164780347dd45b21")},
    };
    for (const auto& [name, id] : cases) {
        EXPECT_EQ(delayProbeProxyId(name), id) << name.toStdString();
    }
}

TEST(DelayProbeProxyId, TheSmallestSignedValueHasAWellDefinedMagnitude) {
    // Negating this value as int64_t would overflow; its magnitude, 2^63, fits only in the
    // unsigned type.
    EXPECT_EQ(delayProbeProxyIdOfHash(uint64_t(1) << 63), QStringLiteral("8000000000000000"));
    EXPECT_EQ(delayProbeProxyIdOfHash(0), QStringLiteral("0"));
    // All bits set reads as -1, hence magnitude 1.
    EXPECT_EQ(delayProbeProxyIdOfHash(~uint64_t(0)), QStringLiteral("1"));
}

} // namespace
} // namespace app
