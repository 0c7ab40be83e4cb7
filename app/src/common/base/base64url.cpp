#include "common/base/base64url.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace app {

QByteArray toBase64Url(const QByteArray& bytes) {
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QString encodeBase64Url(const QByteArray& bytes) {
    return QString::fromLatin1(toBase64Url(bytes));
}

namespace {

// The value of each base64url character, -1 for every other byte.
constexpr std::array<int8_t, 256> kDigitValues = [] {
    std::array<int8_t, 256> values{};
    values.fill(-1);
    const std::string_view alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    for (size_t i = 0; i < alphabet.size(); ++i) {
        values[static_cast<unsigned char>(alphabet[i])] = int8_t(i);
    }
    return values;
}();

} // namespace

// One pass that checks and decodes: the secure files' envelopes carry megabytes of it.
std::optional<QByteArray> decodeBase64UrlStrict(QByteArrayView text) {
    const qsizetype rest = text.size() % 4;
    if (text.isEmpty() || rest == 1) {
        return std::nullopt;
    }
    QByteArray out(text.size() / 4 * 3 + (rest == 0 ? 0 : rest - 1), Qt::Uninitialized);
    char* next = out.data();
    uint32_t bits = 0;
    int digits = 0;
    for (const char c : text) {
        const int value = kDigitValues[static_cast<unsigned char>(c)];
        if (value < 0) {
            return std::nullopt;
        }
        bits = (bits << 6) | uint32_t(value);
        if (++digits == 4) {
            *next++ = char(bits >> 16);
            *next++ = char(bits >> 8);
            *next++ = char(bits);
            bits = 0;
            digits = 0;
        }
    }
    // A last group of two or three characters leaves 4 or 2 bits beyond its bytes; were they
    // set, another text would decode to the same bytes.
    if (digits == 2) {
        if (bits & 0xF) {
            return std::nullopt;
        }
        *next++ = char(bits >> 4);
    } else if (digits == 3) {
        if (bits & 0x3) {
            return std::nullopt;
        }
        *next++ = char(bits >> 10);
        *next++ = char(bits >> 2);
    }
    return out;
}

std::optional<QByteArray> decodeBase64UrlStrict(QStringView text) {
    for (const QChar c : text) {
        if (c.unicode() > 0x7f) {
            return std::nullopt;
        }
    }
    return decodeBase64UrlStrict(QByteArrayView(text.toLatin1()));
}

} // namespace app
