/*
 * Checks that the system queries give plausible values on whatever machine runs them, and that the
 * procfs parsers, fed fixed text, pick the right field.
 */
#include "platform/os_info.h"
#include "support/qt_text.h"

#include <gtest/gtest.h>

namespace app::platform {
namespace {

TEST(OsInfo, DescribesTheSystem) {
    EXPECT_FALSE(osVersionText().isEmpty());
    const QVariantMap device = deviceInfo();
    EXPECT_FALSE(device.value("hostName").toString().isEmpty());
    EXPECT_GT(device.value("numberOfCores").toInt(), 0);
    EXPECT_GT(device.value("systemMemoryInMegabytes").toLongLong(), 0);
}

TEST(OsInfo, ProcfsFieldsAreReadByName) {
    // 16314112 / 1024 is 15931.75, and the fraction is dropped.
    EXPECT_EQ(memoryTotalMegabytes("MemFree:  1024 kB\nMemTotal:       16314112 kB\n"), 15931);
    EXPECT_EQ(memoryTotalMegabytes("nothing here"), 0);
    // The "model" line comes first, so matching by prefix would return "85".
    EXPECT_EQ(cpuModelName("processor\t: 0\nvendor_id\t: GenuineIntel\n"
                           "model\t\t: 85\nmodel name\t: Intel(R) Xeon(R) @ 2.00GHz\n"),
              "Intel(R) Xeon(R) @ 2.00GHz");
    EXPECT_EQ(cpuModelName(""), "");
}

} // namespace
} // namespace app::platform
