/*
 * Checks the URL-safe Base64 functions by encoding and decoding bytes again, and by a table of
 * texts that the strict decoder must read or refuse.
 */
#include "common/base/base64url.h"

#include <gtest/gtest.h>
#include <random>

namespace app {
namespace {

TEST(Base64Url, EveryLengthAndByteReadsBack) {
    std::mt19937 rng(7);
    QByteArray bytes;
    // One byte is added per pass, so the lengths cover every remainder modulo 3. Length 0 is left
    // out because the strict decoder refuses empty text.
    for (int length = 1; length <= 64; ++length) {
        bytes.append(char(rng()));
        const QByteArray text = toBase64Url(bytes);
        EXPECT_EQ(decodeBase64UrlStrict(QByteArrayView(text)), bytes) << text.toStdString();
    }
    QByteArray all(256, Qt::Uninitialized);
    for (int i = 0; i < 256; ++i) {
        all[i] = char(i);
    }
    EXPECT_EQ(decodeBase64UrlStrict(QByteArrayView(toBase64Url(all))), all);
}

TEST(Base64Url, StrictReading) {
    // In "QQ" the first 8 of 12 bits give "A" and the last four are zero; "QR" ends in 0001
    // instead and is refused.
    struct Case {
        const char* text;
        const char* bytes; // nullptr: refused
    };
    // "QR" and "QUJ" set bits beyond their bytes.
    const Case cases[] = {
        {"QUJD", "ABC"},    {"QUI", "AB"},       {"QQ", "A"},          {"-_-_", "\xfb\xff\xbf"},
        {"", nullptr},      {"Q", nullptr},      {"QUJDR", nullptr},   {"QQ==", nullptr},
        {"QR", nullptr},    {"QUJ", nullptr},    {"QU+D", nullptr},    {"QU/D", nullptr},
        {"QU JD", nullptr}, {"QU\nJD", nullptr}, {"QUJ\x80", nullptr},
    };
    for (const auto& c : cases) {
        const auto decoded = decodeBase64UrlStrict(QByteArrayView(c.text));
        if (c.bytes) {
            EXPECT_EQ(decoded, QByteArray(c.bytes)) << c.text;
        } else {
            EXPECT_FALSE(decoded) << c.text;
        }
    }
}

} // namespace
} // namespace app
