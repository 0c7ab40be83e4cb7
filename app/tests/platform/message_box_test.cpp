/*
 * Checks that an error message goes to standard error as title, line break and text when there is
 * no widget application.
 */
#include "platform/message_box.h"

#include <QThreadPool>
#include <gtest/gtest.h>

namespace app::platform {
namespace {

TEST(MessageBox, WithoutAWidgetApplicationGoesToStandardError) {
    EXPECT_EQ(messageBoxRoute(), MessageBoxRoute::standardError);
    testing::internal::CaptureStderr();
    showErrorMessageBox(QStringLiteral("Client - 运行错误"), QStringLiteral("line one\nline two"));
    // Work still queued in the global pool must finish before the captured output is read.
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Client - 运行错误\nline one\nline two\n");
}

} // namespace
} // namespace app::platform
