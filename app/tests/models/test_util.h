#pragma once

#include "common/data/record.h"

#include <QByteArray>
#include <QFile>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

namespace app {

// Failure messages show records by their diagnostic text.
template <Reflected R>
void PrintTo(const R& record, std::ostream* os) {
    *os << debugString(record).toStdString();
}

namespace test {

// A file under app/tests/models/fixtures (CTest gives the source folder in APP_SOURCE_DIR).
inline QByteArray readFixture(const std::string& name) {
    const char* root = std::getenv("APP_SOURCE_DIR");
    const auto dir = root ? std::filesystem::path(root) / "app/tests/models/fixtures"
                          : std::filesystem::path(__FILE__).parent_path() / "fixtures";
    QFile file(QString::fromStdString((dir / name).string()));
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("missing fixture " + name);
    }
    return file.readAll();
}

inline Json parseFixture(const std::string& name) {
    return parseJson(readFixture(name));
}

// The message of the error that f throws, or "<no error>".
template <class F>
std::string errorOf(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "<no error>";
}

} // namespace test
} // namespace app
