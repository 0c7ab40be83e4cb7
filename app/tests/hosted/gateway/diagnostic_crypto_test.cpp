/*
 * Seals short texts with DiagnosticLogCrypto and has a separate Python program open them, so a
 * mistake in the sealer cannot be hidden by the same mistake in an opener of its own. The sealed
 * JSON goes to the program's standard input, the private key and the label go as arguments, and
 * the bytes it prints are compared with the UTF-8 form of the text. The later tests stay in C++
 * and check how label, key identifier and payload limit fit together.
 */
#include "hosted/gateway/diagnostic_crypto.h"

#include "common/base/errors.h"
#include "common/data/json.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace app {
namespace {

// A test key pair of the support team: private 0x11 * 32 and its public half.
const QString kPrivateHex = QString(64, QLatin1Char('1'));
// 43 base64url characters without padding hold 32 bytes. The value belongs to kPrivateHex, so the
// two must be changed together.
const QString kPublicKey = QStringLiteral("e06Qm75__kTEZaIgA31gjuNYl9Me-XLwf3SJLLD3PxM");

// Opens an export with the independent opener (Python, python3-cryptography); none when it
// refuses.
std::optional<QByteArray>
openWithPython(const QString& sealed, const QString& privateHex,
               const QByteArray& label = DiagnosticLogCrypto::kContextLabel) {
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {qEnvironmentVariable("APP_SOURCE_DIR") +
                      QStringLiteral("/app/tests/hosted/gateway/diagnostic_opener.py"),
                  privateHex, QString::fromLatin1(label)});
    python.write(sealed.toUtf8());
    // Ends the script's input; a reader that waits for the end of its input would otherwise hang
    // until the timeout below.
    python.closeWriteChannel();
    EXPECT_TRUE(python.waitForFinished(20000));
    // A crash and a non-zero exit code both count as a refusal, so callers compare with
    // std::nullopt.
    if (python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        return std::nullopt;
    }
    return python.readAllStandardOutput();
}

TEST(DiagnosticLogCrypto, ASealedExportOpensOnlyWithTheSupportKey) {
    const QString text = QStringLiteral("[APP] 诊断 line one\nline two\n");
    const QString sealed = DiagnosticLogCrypto::seal(text, kPublicKey);
    EXPECT_EQ(openWithPython(sealed, kPrivateHex), text.toUtf8());
    EXPECT_EQ(openWithPython(sealed, QString(64, QLatin1Char('2'))), std::nullopt);
    QByteArray otherLabel = DiagnosticLogCrypto::kContextLabel;
    // The length stays the same, so a refusal is due to the label's content.
    otherLabel[0] = 'Q';
    EXPECT_EQ(openWithPython(sealed, kPrivateHex, otherLabel), std::nullopt);

    const Json envelope = parseJson(sealed.toUtf8());
    QStringList keys;
    for (const auto& [key, value] : envelope.items()) {
        keys.append(toQ(key));
        if (value.is_string()) {
            const QString v = toQ(value.get<std::string>());
            EXPECT_FALSE(v.contains('=') || v.contains('+') || v.contains('/')) << key;
        }
    }
    // Compares the order of the members as well as their names.
    EXPECT_EQ(keys, (QStringList{"format", "v", "alg", "kid", "epk", "salt", "nonce", "ciphertext",
                                 "tag"}));
    // Unpadded base64url lengths: 43 characters are 32 bytes, 22 are 16 and 16 are 12.
    EXPECT_EQ(envelope["epk"].get<std::string>().size(), 43u);
    EXPECT_EQ(envelope["salt"].get<std::string>().size(), 22u);
    EXPECT_EQ(envelope["nonce"].get<std::string>().size(), 16u);

    // A changed byte of the ciphertext, the tag or the nonce makes opening fail.
    for (const char* field : {"ciphertext", "tag", "nonce"}) {
        Json changed = envelope;
        std::string value = changed[field];
        // The third character lies in a full group of four, so all its bits reach the decoded
        // bytes; a final character could carry unused bits. Choosing between A and B guarantees a
        // real change.
        value[2] = value[2] == 'A' ? 'B' : 'A';
        changed[field] = value;
        EXPECT_EQ(openWithPython(toQ(changed.dump()), kPrivateHex), std::nullopt) << field;
    }

    // Two seals of one text share nothing random.
    const Json again = parseJson(DiagnosticLogCrypto::seal(text, kPublicKey).toUtf8());
    for (const char* field : {"epk", "salt", "nonce", "ciphertext", "tag"}) {
        EXPECT_NE(again[field], envelope[field]) << field;
    }
    EXPECT_EQ(DiagnosticLogCrypto::kContextLabel.size(), 64);
}

// The label names the key the export is sealed to, and the support key is the build's.
TEST(DiagnosticLogCrypto, TheLabelAndTheKeyIdentifierAgree) {
    const QString sealed = DiagnosticLogCrypto::seal(QStringLiteral("x"), kPublicKey);
    const Json envelope = parseJson(sealed.toUtf8());
    EXPECT_EQ(toQ(envelope["kid"].get<std::string>()), DiagnosticLogCrypto::kKeyId);
    EXPECT_EQ(DiagnosticLogCrypto::kKeyId, "support-2026-09");
    EXPECT_EQ(DiagnosticLogCrypto::kContextLabel.size(), 64);
    EXPECT_TRUE(
        DiagnosticLogCrypto::kContextLabel.endsWith("|" + DiagnosticLogCrypto::kKeyId.toLatin1()));
    // The one-argument seal uses the build's own key, so a build without one must throw, while a
    // build with one must hold 43 characters.
    if (DiagnosticLogCrypto::supportPublicKey().isEmpty()) {
        EXPECT_THROW(DiagnosticLogCrypto::seal(QStringLiteral("x")), StateError);
    } else {
        EXPECT_EQ(DiagnosticLogCrypto::supportPublicKey().size(), 43);
    }
}

TEST(DiagnosticLogCrypto, PayloadSizeIsCountedInUtf8Bytes) {
    const qint64 limit = DiagnosticLogCrypto::kMaximumPayloadBytes;
    EXPECT_NO_THROW(DiagnosticLogCrypto::seal(QString(limit, QLatin1Char('a')), kPublicKey));
    // Refused are the empty text, one byte too many, and a text that is short in characters only:
    // with an even limit, limit / 2 letters of two bytes each plus "x" make limit + 1 bytes.
    for (const QString& text : {QString(), QString(limit + 1, QLatin1Char('a')),
                                QString(limit / 2, QChar(0x00e9)) + "x"}) {
        try {
            DiagnosticLogCrypto::seal(text, kPublicKey);
            ADD_FAILURE() << text.size();
        } catch (const FormatError& e) {
            EXPECT_EQ(e.message(), "diagnostic payload size");
        }
    }
}

} // namespace
} // namespace app
