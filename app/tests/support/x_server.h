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

class XServer {
public:
    XServer() {
        if (QStandardPaths::findExecutable("Xvfb").isEmpty()) {
            return;
        }
        m_process.start("Xvfb",
                        {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "640x480x24"});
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

    // Empty when Xvfb is missing or did not start.
    const QString& display() const { return m_display; }

private:
    QProcess m_process;
    QString m_display;
};

inline bool haveXdotool() {
    return !QStandardPaths::findExecutable("xdotool").isEmpty();
}

// xdotool's exit code (-1 when it did not run to its end within 10 s).
inline int runXdotool(const QString& display, const QStringList& args) {
    QProcess xdotool;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    xdotool.setProcessEnvironment(env);
    xdotool.start("xdotool", args);
    if (!xdotool.waitForFinished(10000)) {
        return -1;
    }
    return xdotool.exitCode();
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
