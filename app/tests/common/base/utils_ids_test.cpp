/*
 * Matches generated ids and random texts against anchored patterns, as their values differ from
 * run to run. Where single characters are random, many samples are drawn so that a rare bad one
 * has a chance to show.
 */
#include "common/base/utils.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace app {
namespace {

TEST(UtilsIds, IdIsMicrosecondsThenEightLetters) {
    // Microseconds since 1970 have had at least 16 digits since 2001.
    const QRegularExpression shape(QStringLiteral("^(\\d{16,})[a-z]{8}$"));
    const QString a = Utils::id();
    const QString b = Utils::id();
    EXPECT_TRUE(shape.match(a).hasMatch()) << a.toStdString();
    EXPECT_NE(a, b);
}

TEST(UtilsIds, UuidV4HasVersionAndVariant) {
    // The fixed 4 is the version digit, and 8, 9, a or b carry the variant bits 10.
    const QRegularExpression shape(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    for (int i = 0; i < 50; ++i) {
        const QString id = Utils::uuidV4();
        EXPECT_TRUE(shape.match(id).hasMatch()) << id.toStdString();
    }
}

TEST(UtilsIds, RandomStringsStayWithinLengthAndAlphabet) {
    const QRegularExpression alphabet(QStringLiteral("^[a-zA-Z0-9\\x{4E00}-\\x{9FA5}]+$"));
    for (int i = 0; i < 200; ++i) {
        const QString text = Utils::generateRandomString();
        // The alphabet lies within the basic plane, so size() counts whole characters.
        EXPECT_GE(text.size(), 20);
        EXPECT_LE(text.size(), 200);
        EXPECT_TRUE(alphabet.match(text).hasMatch());
    }
}

} // namespace
} // namespace app
