#pragma once

// A private X server for tests that need a real display (Xvfb on a display number it picks
// itself), and xdotool run against it.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace app::test {

// A private X server for a test (Xvfb on a display number it picks itself); display() is empty
// when it could not start.
class XServer {
public:
    explicit XServer(const QString& screen = QStringLiteral("640x480x24")) {
        if (QStandardPaths::findExecutable("Xvfb").isEmpty()) {
            return;
        }
        m_process.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", screen});
        const QDeadlineTimer deadline(20000);
        while (!m_process.canReadLine() && !deadline.hasExpired() &&
               m_process.state() != QProcess::NotRunning) {
            m_process.waitForReadyRead(100);
        }
        const QByteArray line = m_process.readLine().trimmed();
        if (!line.isEmpty()) {
            m_display = ":" + QString::fromLatin1(line);
        }
    }
    ~XServer() {
        m_process.terminate();
        m_process.waitForFinished(5000);
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    const QString& display() const { return m_display; }

private:
    QProcess m_process;
    QString m_display;
};

struct XdotoolResult {
    int exitCode = -1;
    QString output;
};

// Runs xdotool against display and waits for it.
inline XdotoolResult xdotool(const QString& display, const QStringList& args) {
    QProcess process;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    process.setProcessEnvironment(env);
    process.start("xdotool", args);
    process.waitForFinished(10000);
    const bool ended = process.exitStatus() == QProcess::NormalExit;
    return {ended ? process.exitCode() : -1, QString::fromLocal8Bit(process.readAll()).trimmed()};
}

inline int runXdotool(const QString& display, const QStringList& args) {
    return xdotool(display, args).exitCode;
}

inline bool haveXdotool() {
    return !QStandardPaths::findExecutable("xdotool").isEmpty();
}

// Runs the event loop until done() holds or 10 s have passed (the X server's answer is real I/O).
template <class F>
bool processEventsUntil(F done) {
    const QDeadlineTimer deadline(10000);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return done();
}

} // namespace app::test
