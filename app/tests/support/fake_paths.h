/*
 * Answers the platform's directory lookups from replaceable functions and swaps the brand values
 * while a test runs. Each directory override calls its own source, so one can give a path, give
 * none or throw while the others stay at their default of none. The environment, the executable
 * and the system temp folder are plain fields.
 */
#pragma once

#include "common/base/brand.h"
#include "platform/paths.h"

#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>

namespace app::test {

// A path service whose every answer the test chooses; a source set to `throws` fails.
class FakePathService : public platform::PathService {
public:
    using Source = std::function<std::optional<QString>()>;
    // The returned source holds its own copy of the path, so it may outlive the caller's string.
    static Source answer(std::optional<QString> dir) {
        return [dir] { return dir; };
    }
    static Source nothing() {
        return []() -> std::optional<QString> { return std::nullopt; };
    }
    static Source throws() {
        return []() -> std::optional<QString> { throw std::runtime_error("path service failed"); };
    }

    Source support = nothing();
    Source downloads = nothing();
    Source temporary = nothing();
    Source cache = nothing();
    QString systemTemp;
    std::map<std::string, QString> env;
    QString executable = QStringLiteral("/opt/app/bin/app");

    std::optional<QString> applicationSupportDirectory(const QString&) override {
        return support();
    }
    std::optional<QString> downloadsDirectory() override { return downloads(); }
    std::optional<QString> temporaryDirectory() override { return temporary(); }
    std::optional<QString> applicationCacheDirectory(const QString&) override { return cache(); }
    QString systemTemporaryDirectory() override { return systemTemp; }
    std::optional<QString> environment(const char* name) override {
        const auto it = env.find(name);
        // An unset variable gives no value, while one set to an empty string gives that empty
        // string.
        if (it == env.end()) {
            return std::nullopt;
        }
        return it->second;
    }
    QString executablePath() override { return executable; }
};

// Brand values for one test, restored afterwards.
class ScopedBrand {
public:
    explicit ScopedBrand(const QString& applicationId = QStringLiteral("com.example.app"),
                         const QString& displayName = QStringLiteral("Example"))
        : m_saved(brandValues()) {
        // Starts from the saved values, so brand fields not set below keep what they had.
        BrandValues values = m_saved;
        values.loaded = true;
        values.applicationId = applicationId;
        values.displayName = displayName;
        values.id = QStringLiteral("example");
        setBrandValues(values);
    }
    ~ScopedBrand() { setBrandValues(m_saved); }

private:
    // Nested scopes must end in reverse order, since each puts back what it found.
    BrandValues m_saved;
};

} // namespace app::test
