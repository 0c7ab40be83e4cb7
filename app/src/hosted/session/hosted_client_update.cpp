/*
 * Compares the running version with the release a manifest names, and keeps checks and prompts
 * from overlapping. A check fetches the manifest, applies it, and then lets version tests choose
 * the result. The coordinator starts a check only when none is in flight; later callers await the
 * same outcome. Prompting is a separate pair of calls: a begin that returned true blocks further
 * prompts until an end with the same version.
 */
#include "hosted/session/hosted_client_update.h"

#include "common/async/completer.h"
#include "common/base/service_slot.h"
#include "common/log/log.h"
#include "hosted/site/hosted_site_config.h"

#include <QRegularExpression>

namespace app {

namespace {

struct ParsedVersion {
    QList<qulonglong> numbers;
    QStringList preRelease;
};

// Accepts one to four numeric parts, a leading v directly before a digit, a pre-release and build
// metadata. For example, "v1.2.3-beta.2+7" gives the numbers 1, 2, 3 and the pre-release parts
// beta and 2; the build part is matched but not captured, so it plays no role in ordering. A
// numeric part too large for 64 bits makes the whole text invalid.
std::optional<ParsedVersion> parseHostedSemanticVersion(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d+(?:\\.\\d+){0,3})(?:-([0-9A-Za-z-]+(?:\\.[0-9A-Za-z-]+)*))?"
                       "(?:\\+[0-9A-Za-z-]+(?:\\.[0-9A-Za-z-]+)*)?$"));
    QString trimmed = text.trimmed();
    if (trimmed.size() > 1 && (trimmed[0] == u'v' || trimmed[0] == u'V') && trimmed[1].isDigit()) {
        trimmed = trimmed.mid(1);
    }
    const auto match = pattern.match(trimmed);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    ParsedVersion parsed;
    for (const QString& part : match.captured(1).split(QLatin1Char('.'))) {
        bool ok = false;
        const qulonglong number = part.toULongLong(&ok);
        if (!ok) {
            return std::nullopt;
        }
        parsed.numbers << number;
    }
    if (match.hasCaptured(2) && !match.captured(2).isEmpty()) {
        parsed.preRelease = match.captured(2).split(QLatin1Char('.'));
    }
    return parsed;
}

bool isAllDigits(const QString& text) {
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

int signOf(int value) {
    return (value > 0) - (value < 0);
}

HostedClientUpdateResult unavailableResult() {
    return {};
}

ServiceSlot<std::function<HostedClientUpdateDiscovery()>>
    discoveryFactorySlot("client update discovery");

const std::function<HostedClientUpdateDiscovery()>& discoveryFactory() {
    return discoveryFactorySlot.get();
}

} // namespace

bool isHostedVersionValid(const QString& text) {
    return parseHostedSemanticVersion(text).has_value();
}

int compareHostedVersions(const QString& a, const QString& b) {
    const auto left = parseHostedSemanticVersion(a);
    const auto right = parseHostedSemanticVersion(b);
    if (!left || !right) {
        return 0;
    }
    // Missing parts count as zero, so 1.2 equals 1.2.0.
    const auto length = std::max(left->numbers.size(), right->numbers.size());
    for (qsizetype i = 0; i < length; ++i) {
        const qulonglong x = i < left->numbers.size() ? left->numbers[i] : 0;
        const qulonglong y = i < right->numbers.size() ? right->numbers[i] : 0;
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    // With equal numbers a pre-release is older than the plain release: 1.2.0-beta comes before
    // 1.2.0.
    const bool leftPre = !left->preRelease.isEmpty();
    const bool rightPre = !right->preRelease.isEmpty();
    if (!leftPre || !rightPre) {
        return leftPre == rightPre ? 0 : (leftPre ? -1 : 1);
    }
    const auto common = std::min(left->preRelease.size(), right->preRelease.size());
    for (qsizetype i = 0; i < common; ++i) {
        const QString& x = left->preRelease[i];
        const QString& y = right->preRelease[i];
        if (x == y) {
            continue;
        }
        // Identifiers made of digits compare as numbers, so beta.2 is older than beta.10, which a
        // text comparison would reverse. Against a text identifier, the numeric one is the older.
        const bool xNumber = isAllDigits(x);
        const bool yNumber = isAllDigits(y);
        if (xNumber && yNumber) {
            const qulonglong xv = x.toULongLong();
            const qulonglong yv = y.toULongLong();
            if (xv != yv) {
                return xv < yv ? -1 : 1;
            }
            continue;
        }
        if (xNumber != yNumber) {
            return xNumber ? -1 : 1;
        }
        return signOf(QString::compare(x, y, Qt::CaseSensitive));
    }
    // All shared identifiers match, so the longer list is the newer: beta comes before beta.1.
    if (left->preRelease.size() == right->preRelease.size()) {
        return 0;
    }
    return left->preRelease.size() < right->preRelease.size() ? -1 : 1;
}

QCoro::Task<HostedClientUpdateResult>
checkHostedClientUpdate(QString currentVersion, HostedClientUpdateDiscovery discovery) {
    try {
        if (!discovery.fetchManifest) {
            co_return unavailableResult();
        }
        const auto manifest = co_await discovery.fetchManifest();
        if (!manifest || manifest->status != 1) {
            co_return unavailableResult();
        }
        // Applied before the version tests, so the runtime can be refreshed even when the release
        // data turns out unusable or nothing newer is offered.
        if (discovery.applyManifest) {
            co_await discovery.applyManifest(*manifest);
        }
        const HostedClientAppVersion release = manifest->release;
        if (!isHostedVersionValid(release.version) || !isHostedVersionValid(currentVersion)) {
            logInfo(QStringLiteral("Hosted OSS update metadata is incomplete."));
            co_return unavailableResult();
        }
        // Running 1.0.0 with a minimum of 1.2.0 makes the update mandatory even without the force
        // flag. An empty or unparsable minimum is ignored.
        const bool belowMinimum = !release.minVersion.isEmpty() &&
                                  isHostedVersionValid(release.minVersion) &&
                                  compareHostedVersions(currentVersion, release.minVersion) < 0;
        const bool mandatory = belowMinimum || release.force;
        if (compareHostedVersions(release.version, currentVersion) <= 0) {
            // A mandatory update needs something newer to offer: running 1.1.0 against release
            // 1.1.0 with minimum 1.2.0 contradicts itself, so the result is unavailable and not
            // upToDate.
            if (mandatory) {
                logInfo(QStringLiteral("Hosted OSS mandatory update metadata is inconsistent."));
                co_return HostedClientUpdateResult{HostedClientUpdateStatus::unavailable, release,
                                                   false};
            }
            co_return HostedClientUpdateResult{HostedClientUpdateStatus::upToDate, release, false};
        }
        if (!normalizeHostedHttpsUrl(release.downloadUrl)) {
            logInfo(QStringLiteral("Hosted OSS update download URL is invalid."));
            co_return HostedClientUpdateResult{HostedClientUpdateStatus::unavailable, release,
                                               false};
        }
        co_return HostedClientUpdateResult{HostedClientUpdateStatus::updateAvailable, release,
                                           mandatory};
    } catch (const Error& e) {
        logInfo(QStringLiteral("Hosted OSS update check failed (") + e.typeName() +
                QStringLiteral(")."));
    } catch (const std::exception&) {
        logInfo(QStringLiteral("Hosted OSS update check failed (Exception)."));
    }
    co_return unavailableResult();
}

struct HostedClientUpdateCoordinator::Flight {
    Completer<HostedClientUpdateResult> outcome;
};

HostedClientUpdateCoordinator::HostedClientUpdateCoordinator(
    std::function<HostedClientUpdateDiscovery()> discoveryFactory)
    : m_discoveryFactory(std::move(discoveryFactory)) {}

bool HostedClientUpdateCoordinator::checkRunning() const {
    return m_flight != nullptr;
}

namespace {
QCoro::Task<void> runUpdateCheck(QString currentVersion, HostedClientUpdateDiscovery discovery,
                                 Completer<HostedClientUpdateResult> outcome,
                                 std::function<void()> done) {
    try {
        const auto result = co_await checkHostedClientUpdate(currentVersion, std::move(discovery));
        // Called before the outcome completes, so that a caller who is resumed by it and checks
        // again starts a new flight instead of joining the finished one.
        done();
        outcome.complete(result);
    } catch (...) {
        done();
        outcome.completeError(std::current_exception());
    }
}
} // namespace

QCoro::Task<HostedClientUpdateResult> HostedClientUpdateCoordinator::check(QString currentVersion) {
    // The local pointer keeps the flight alive for this caller after m_flight has been cleared.
    std::shared_ptr<Flight> flight = m_flight;
    if (!flight) {
        flight = std::make_shared<Flight>();
        m_flight = flight;
        const HostedClientUpdateDiscovery discovery =
            m_discoveryFactory ? m_discoveryFactory() : HostedClientUpdateDiscovery{};
        std::function<void()> done = [this, flight] {
            if (m_flight == flight) {
                m_flight.reset();
            }
        };
        // The task is not awaited here: it runs on its own, and the first caller waits on the
        // shared outcome just like those who join later.
        runUpdateCheck(currentVersion, discovery, flight->outcome, std::move(done));
    }
    co_return co_await flight->outcome;
}

bool HostedClientUpdateCoordinator::beginPresentation(const QString& version, bool force) {
    const QString trimmed = version.trimmed();
    if (trimmed.isEmpty() || m_presentingVersion) {
        return false;
    }
    if (!force && m_lastPresentedVersion == trimmed) {
        return false;
    }
    m_presentingVersion = trimmed;
    // This outlives endPresentation, which is what stops a second unforced prompt; only the latest
    // version is remembered. Forcing skips that test but not the rule of one prompt at a time.
    m_lastPresentedVersion = trimmed;
    return true;
}

void HostedClientUpdateCoordinator::endPresentation(const QString& version) {
    // An end for another version leaves the running prompt's claim in place.
    if (m_presentingVersion == version.trimmed()) {
        m_presentingVersion.reset();
    }
}

HostedClientUpdateCoordinator& hostedClientUpdateCoordinator() {
    static HostedClientUpdateCoordinator coordinator([] {
        // Looked up at each check and not when the coordinator is built, so a factory installed
        // later still takes effect. Without one, the empty discovery leads to the unavailable
        // result.
        const auto& factory = discoveryFactory();
        return factory ? factory() : HostedClientUpdateDiscovery{};
    });
    return coordinator;
}

void setHostedClientUpdateDiscoveryFactory(std::function<HostedClientUpdateDiscovery()> factory) {
    discoveryFactorySlot.install(std::move(factory));
}

} // namespace app
