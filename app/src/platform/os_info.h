#pragma once

#include <QString>
#include <QVariantMap>

namespace app::platform {

// A short description of the running operating system ("Debian GNU/Linux 12 (bookworm)").
QString osVersionText();

// What the machine says about itself, under the keys the diagnostics export knows: hostName,
// arch, kernelVersion, osRelease, version, numberOfCores, systemMemoryInMegabytes, model,
// modelName, manufacturer. A fact the machine does not give is absent.
QVariantMap deviceInfo();

// The fields of /proc/meminfo and /proc/cpuinfo text that deviceInfo reads.
qint64 memoryTotalMegabytes(const QString& meminfo);
QString cpuModelName(const QString& cpuinfo);

} // namespace app::platform
