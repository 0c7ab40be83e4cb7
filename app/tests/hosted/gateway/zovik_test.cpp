/*
 * Opens the Python peer's sealed messages with HostedZovikCodec and checks which keys and key ids
 * it accepts. The peer was started with the random key of this run, so the same key must be set as
 * the process-wide override before a codec is made. Both tests clear the override at the end so
 * that it does not leak into others.
 */
#include "hosted/gateway/zovik_crypto.h"

#include "hosted/hosted_peer.h"

#include <gtest/gtest.h>

namespace app {
namespace {

TEST(ZovikCodecTest, OpensWhatTheIndependentSealerWritesAndRefusesEveryTamperedForm) {
    if (!test::peerAvailable()) {
        GTEST_SKIP() << "/usr/bin/python3 is missing (scripts/setup installs it)";
    }
    setHostedZovikMasterKeyForTesting(test::peerZovikKey());
    const HostedZovikCodec codec = HostedZovikCodec::fromEnvironment(test::kPeerKeyId);
    for (const Json& c : test::peerCases().at("zovik")) {
        SCOPED_TRACE(c.at("name").get<std::string>());
        if (c.at("ok").get<bool>()) {
            const QString text = codec.decrypt(test::peerText(c.at("envelope")));
            // Only the shape is checked: an opened text must be a JSON object.
            EXPECT_TRUE(parseJson(text.toUtf8()).is_object());
        } else {
            EXPECT_THROW(codec.decrypt(test::peerText(c.at("envelope"))),
                         HostedZovikCryptoException);
        }
    }
    setHostedZovikMasterKeyForTesting(std::nullopt);
}

TEST(ZovikCodecTest, KeysAndKeyIds) {
    const QString key = test::peerZovikKey();
    ASSERT_EQ(key.size(), 43);
    EXPECT_NO_THROW(HostedZovikCodec::fromBase64Url(QStringLiteral(" ") + key + " ", " kid.1 "));
    // Padding, 42 and 44 characters, nothing at all, and the right length in the wrong alphabet.
    for (const QString& bad : {key + "=", key.left(42), key + "A", QString(), QString(43, '+')}) {
        EXPECT_THROW(HostedZovikCodec::fromBase64Url(bad, "kid"), HostedZovikCryptoException)
            << bad.toStdString();
    }
    // A dot is allowed inside an id ("kid.1") but not first; 64 characters pass, 65 do not.
    for (const QString& kid :
         {QString(), QStringLiteral(".kid"), QString(65, 'k'), QStringLiteral("kid id")}) {
        EXPECT_THROW(HostedZovikCodec::fromBase64Url(key, kid), HostedZovikCryptoException)
            << kid.toStdString();
    }
    EXPECT_NO_THROW(HostedZovikCodec(QString(64, 'k'), QByteArray(32, 'm')));
    // The constructor reports bad arguments as ArgumentError, unlike fromBase64Url.
    EXPECT_THROW(HostedZovikCodec("kid", QByteArray(31, 'm')), ArgumentError);
    EXPECT_THROW(HostedZovikCodec("", QByteArray(32, 'm')), ArgumentError);
    EXPECT_EQ(HostedZovikCryptoException().text(),
              QStringLiteral("HostedZovikCryptoException: invalid zovik configuration"));

    // A build without a master key cannot open anything and says so.
    setHostedZovikMasterKeyForTesting(QString());
    // An empty override means "no key", whereas std::nullopt removes the override.
    EXPECT_THROW(HostedZovikCodec::fromEnvironment("kid"), HostedZovikCryptoException);
    setHostedZovikMasterKeyForTesting(std::nullopt);
}

} // namespace
} // namespace app
