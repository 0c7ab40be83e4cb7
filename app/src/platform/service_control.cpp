/*
 * Asks systemd about a service by running `systemctl show` and reading its output, and starts a
 * program with raised rights through pkexec. A query blocks its caller until the tool answers or
 * the time limit passes, and its text then goes through parseSystemctlShow(). An elevated start
 * returns once pkexec itself runs; the object handed back watches that process and learns of a
 * refusal from its exit code, which arrives through the event loop.
 */
#include "platform/service_control.h"

#include <QProcess>

namespace app::platform {

namespace {

constexpr int kQueryLimitMs = 3000;

// pkexec ends with 126 when the user dismisses the prompt and 127 when authorisation fails.
bool isPkexecRefusal(int exitCode) {
    return exitCode == 126 || exitCode == 127;
}

class PkexecRun final : public ElevatedRun {
public:
    explicit PkexecRun(std::unique_ptr<QProcess> process)
        : m_process(std::move(process)) {
        QObject::connect(m_process.get(), &QProcess::finished, m_process.get(),
                         [this](int code, QProcess::ExitStatus status) {
                             m_refused = status == QProcess::NormalExit && isPkexecRefusal(code);
                         });
    }
    ~PkexecRun() override {
        // The elevated program goes on by itself; only our watch of it ends.
        if (m_process->state() != QProcess::NotRunning) {
            // The finished handler captures this, so it is cut off before the object goes.
            // Destroying a running QProcess would kill it, hence the release and the deletion on
            // finish.
            m_process->disconnect();
            QProcess* process = m_process.release();
            QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        }
    }
    bool refused() const override { return m_refused; }

private:
    std::unique_ptr<QProcess> m_process;
    bool m_refused = false;
};

} // namespace

ServiceQuery parseSystemctlShow(const QString& output) {
    ServiceQuery query;
    bool loaded = false;
    for (const QString& line : output.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1String("LoadState="))) {
            // Skips the ten characters of "LoadState=", so "LoadState=not-found" leaves
            // "not-found". A unit in another state, such as masked, counts as found.
            const QString state = trimmed.mid(10);
            loaded = !state.isEmpty() && state != QLatin1String("not-found");
        } else if (trimmed == QLatin1String("ActiveState=active")) {
            query.active = true;
        }
    }
    query.found = loaded;
    // Combined after the loop because the two properties may come in either order.
    query.active = loaded && query.active;
    return query;
}

ServiceQuery SystemdServiceControl::query(const QString& serviceName) {
    QProcess process;
    process.start(QStringLiteral("systemctl"),
                  {QStringLiteral("show"), QStringLiteral("--property=LoadState,ActiveState"),
                   QStringLiteral("--"), serviceName});
    if (!process.waitForStarted(kQueryLimitMs)) {
        throw ServiceControlError("systemctl could not be started: " +
                                  process.errorString().toStdString());
    }
    if (!process.waitForFinished(kQueryLimitMs)) {
        process.kill();
        process.waitForFinished(1000);
        throw ServiceControlError("systemctl did not answer within 3 s");
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        // A systemctl that ran but failed reads as "not found"; failing to start or to answer in
        // time throws instead.
        return {};
    }
    return parseSystemctlShow(QString::fromUtf8(process.readAllStandardOutput()));
}

std::shared_ptr<ElevatedRun> SystemdServiceControl::runElevated(const QString& program,
                                                                const QStringList& arguments) {
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start(QStringLiteral("pkexec"), QStringList{program} + arguments);
    if (!process->waitForStarted(kQueryLimitMs)) {
        return nullptr;
    }
    return std::make_shared<PkexecRun>(std::move(process));
}

} // namespace app::platform
