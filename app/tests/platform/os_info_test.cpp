#include "platform/os_info.h"

#include <gtest/gtest.h>

TEST(OsInfo, DescribesTheSystem) {
    EXPECT_FALSE(app::platform::osVersionText().isEmpty());
}
