/*
 * Checks how a connection failure builds its own message from a reason and a detail, and how a
 * caught error becomes the English text shown to the user.
 */
#include "hosted/transport/connection_verification.h"

#include <gtest/gtest.h>

namespace app {
namespace {

TEST(ConnectionVerification, FailureMessages) {
    const AppLocalizations l10n = AppLocalizations::load(Locale(QStringLiteral("en")));
    // The blanks around the detail must be trimmed before it is joined on.
    const ConnectionVerificationException core(ConnectionFailureReason::coreUnavailable,
                                               "  pipe closed ");
    EXPECT_EQ(core.message(), "Connection verification failed: coreUnavailable: pipe closed");
    // A detail of blanks alone counts as none, so no second colon follows the reason.
    EXPECT_EQ(ConnectionVerificationException(ConnectionFailureReason::noNode, "   ").message(),
              "Connection verification failed: noNode");
    EXPECT_EQ(connectionFailureMessage(std::make_exception_ptr(core), l10n),
              "Click Connect to retry. If the problem persists, restart the app.");
    EXPECT_EQ(connectionFailureMessage(std::make_exception_ptr(ConnectionVerificationException(
                                           ConnectionFailureReason::noNode)),
                                       l10n),
              "No available nodes");
    // An error of another type gets the general text; its own message, `timeout`, is not shown.
    EXPECT_EQ(connectionFailureMessage(std::make_exception_ptr(StateError("timeout")), l10n),
              "Connection failed. Please try again later");
    EXPECT_EQ(toString(ConnectionFailureReason::tunUnavailable),
              "ConnectionFailureReason.tunUnavailable");
}

} // namespace
} // namespace app
