#pragma once

// The about page's state: the developer-mode gesture (five taps, each within 1 s of the one
// before), the update check with its checking flag, and the up-to-date banner that goes away by
// itself after 3 s. Time runs on a TimerSource.

#include "common/async/timer_source.h"
#include "providers/container.h"

#include <QCoroTask>
#include <QObject>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

namespace app::settings {

// Counts taps; five, each within 1 s of the one before, run the callback and start again.
class DeveloperModeTaps {
public:
    static constexpr int kTaps = 5;
    static constexpr std::chrono::milliseconds kPause{1000};

    DeveloperModeTaps(TimerSource& timers, std::function<void()> onSeries);
    ~DeveloperModeTaps();
    DeveloperModeTaps(const DeveloperModeTaps&) = delete;
    DeveloperModeTaps& operator=(const DeveloperModeTaps&) = delete;

    void tap();
    int count() const { return m_count; }

private:
    void cancel();

    TimerSource& m_timers;
    std::function<void()> m_onSeries;
    int m_count = 0;
    std::optional<TimerSource::TimerId> m_reset;
};

class AboutState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool checking READ checking NOTIFY checkingChanged)
    Q_PROPERTY(bool bannerVisible READ bannerVisible NOTIFY bannerVisibleChanged)
    Q_PROPERTY(QString version READ version CONSTANT)
    Q_PROPERTY(QString displayName READ displayName CONSTANT)
    Q_PROPERTY(QUrl logo READ logo CONSTANT)

public:
    static constexpr std::chrono::milliseconds kBannerTime{3000};

    explicit AboutState(QObject* parent = nullptr);
    AboutState(ProviderContainer& container, TimerSource& timers, QObject* parent = nullptr);
    ~AboutState() override;

    bool checking() const { return m_checking; }
    bool bannerVisible() const { return m_banner; }
    QString version() const;
    QString displayName() const;
    QUrl logo() const;

    // The brand's links that are set, in the order Telegram, project, core: {title, url}.
    Q_INVOKABLE QVariantList links() const;
    // Asks, then opens the link in the browser.
    Q_INVOKABLE void openLink(const QString& url);
    // The narrow layout's feedback row: the support chat in hosted mode, else the brand's
    // Telegram link, else a message that there is none.
    Q_INVOKABLE void feedback(bool hosted);
    // Copies the brand's invitation link (its website) and says so.
    Q_INVOKABLE void share();

    // A tap on the brand block or the logo.
    Q_INVOKABLE void tap();
    // The release check outside hosted mode, the hosted update check in it; nothing while one
    // runs.
    Q_INVOKABLE void checkUpdate(bool hosted);
    Q_INVOKABLE void showBanner();
    Q_INVOKABLE void dismissBanner();

    // The hosted check's road, replaceable in tests: the status ("unavailable", "upToDate",
    // "updateAvailable") once shown.
    std::function<QCoro::Task<QString>(QString version)> hostedCheck;

signals:
    void checkingChanged();
    void bannerVisibleChanged();

private:
    QCoro::Task<void> runCheck(bool hosted);
    void setChecking(bool on);
    void setBanner(bool on);

    ProviderContainer& m_container;
    TimerSource& m_timers;
    DeveloperModeTaps m_taps;
    bool m_checking = false;
    bool m_banner = false;
    std::optional<TimerSource::TimerId> m_bannerTimer;
};

} // namespace app::settings
