#pragma once

// The preferences section's maintenance actions and their state: the update check with its short
// up-to-date mark, the landing-proxy editor, the sealed diagnostics export and the clearing of
// the diagnostic logs. What they run goes through PreferencesActions; the application's are the
// default, tests give recording ones.

#include "common/async/timer_source.h"
#include "hosted/session/hosted_client_update.h"
#include "providers/qml/change_notifier.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>

namespace app::shell {

struct PreferencesActions {
    std::function<QCoro::Task<HostedClientUpdateResult>(QString version)> checkUpdate;
    // The update dialog, also for a version the user has already seen.
    std::function<QCoro::Task<void>(QString version, HostedClientUpdateResult)> showUpdate;
    std::function<QCoro::Task<void>(QString title, QString text)> showMessage;
    // True when the export was saved, false when its save dialog was cancelled.
    std::function<QCoro::Task<bool>()> exportDiagnostics;
    std::function<QCoro::Task<void>()> clearDiagnostics;
    std::function<void(const QString&)> notify;
    // Runs an export or clear, a failure logged under the title and told as a notice: false then.
    std::function<QCoro::Task<bool>(QString title, std::function<QCoro::Task<void>()>)> safeRun;
};

PreferencesActions applicationPreferencesActions();

class DesktopPreferences : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool checking READ checking NOTIFY checkingChanged)
    Q_PROPERTY(bool upToDate READ upToDate NOTIFY upToDateChanged)
    Q_PROPERTY(QString currentVersion READ currentVersion WRITE setCurrentVersion NOTIFY
                   currentVersionChanged)

public:
    explicit DesktopPreferences(QObject* parent = nullptr);
    ~DesktopPreferences() override;

    void setActions(PreferencesActions actions);
    void setTimers(TimerSource* timers) { m_timers = timers; }

    bool checking() const { return m_checking; }
    bool upToDate() const { return m_upToDate; }
    QString currentVersion() const { return m_version; }
    void setCurrentVersion(const QString& version);

    // None of them lets a failure out: the update check's goes to the fatal-error report.
    Q_INVOKABLE void checkUpdate();
    Q_INVOKABLE void exportDiagnostics();
    Q_INVOKABLE void clearDiagnostics();

    QCoro::Task<void> runCheck();
    QCoro::Task<void> runExport();
    QCoro::Task<void> runClear();

signals:
    void checkingChanged();
    void upToDateChanged();
    void currentVersionChanged();

private:
    void cancelMark();

    std::shared_ptr<const PreferencesActions> m_actions;
    TimerSource* m_timers = nullptr;
    bool m_checking = false;
    bool m_upToDate = false;
    std::optional<TimerSource::TimerId> m_markTimer;
    QString m_version;
    ChangeNotifier m_notify{this};
};

// The preferences view's own titles in the screen's language: appearance, maintenance,
// upToDate, exportTitle, exportSubtitle, clearTitle and clearSubtitle; and the update row's
// subtitle. Bindings read L10n.localeName as well, to follow a language change.
class PreferencesTexts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE static QVariantMap forLocale(const QString& localeName);
    Q_INVOKABLE static QString versionLine(const QString& version);
};

} // namespace app::shell
