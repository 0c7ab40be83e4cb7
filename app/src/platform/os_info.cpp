/*
 * Gathers facts about the machine from QSysInfo, procfs and sysfs into one map. The file readers
 * turn a failed open into an empty string, and putIfAny leaves empty values out, so a missing
 * source costs one key and no error. The two parsers take text instead of a path and so work on
 * any given sample.
 */
#include "platform/os_info.h"

#include <QFile>
#include <QSysInfo>
#include <QThread>

namespace app::platform {

namespace {

QString firstLineOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readLine()).trimmed();
}

QString wholeTextOf(const QString& path) {
    QFile file(path);
    // procfs files report no size: read until the end.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void putIfAny(QVariantMap& map, const char* key, const QString& value) {
    if (!value.trimmed().isEmpty()) {
        map.insert(QLatin1String(key), value.trimmed());
    }
}

} // namespace

QString osVersionText() {
    return QSysInfo::prettyProductName();
}

qint64 memoryTotalMegabytes(const QString& meminfo) {
    for (const QString& line : meminfo.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("MemTotal:"))) {
            // Skips the 9 characters of the label and takes the number before the unit: "MemTotal:
            // 16384000 kB" gives 16384000 / 1024 = 16000.
            const QString kib = line.mid(9).trimmed().section(QLatin1Char(' '), 0, 0);
            return kib.toLongLong() / 1024;
        }
    }
    return 0;
}

QString cpuModelName(const QString& cpuinfo) {
    for (const QString& line : cpuinfo.split(QLatin1Char('\n'))) {
        // The key is padded before its colon, hence the trim. The first match wins, and the value
        // keeps any further colons.
        if (line.section(QLatin1Char(':'), 0, 0).trimmed() == QLatin1String("model name")) {
            return line.section(QLatin1Char(':'), 1).trimmed();
        }
    }
    return {};
}

QVariantMap deviceInfo() {
    QVariantMap info;
    putIfAny(info, "hostName", QSysInfo::machineHostName());
    putIfAny(info, "arch", QSysInfo::currentCpuArchitecture());
    putIfAny(info, "kernelVersion", QSysInfo::kernelVersion());
    putIfAny(info, "osRelease", QSysInfo::prettyProductName());
    putIfAny(info, "version", QSysInfo::productVersion());
    info.insert(QStringLiteral("numberOfCores"), QThread::idealThreadCount());
    // 0 stands for a size that could not be read, and the key is then left out.
    if (const qint64 megabytes = memoryTotalMegabytes(wholeTextOf("/proc/meminfo"))) {
        info.insert(QStringLiteral("systemMemoryInMegabytes"), megabytes);
    }
    putIfAny(info, "modelName", cpuModelName(wholeTextOf("/proc/cpuinfo")));
    putIfAny(info, "model", firstLineOf("/sys/devices/virtual/dmi/id/product_name"));
    putIfAny(info, "manufacturer", firstLineOf("/sys/devices/virtual/dmi/id/sys_vendor"));
    return info;
}

} // namespace app::platform
