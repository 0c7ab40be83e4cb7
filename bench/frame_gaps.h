#pragma once

// What the screen benchmarks measure a phase by: the moments frames reach the screen and the UI
// thread's CPU time by then. A phase starts from the last frame before its change, so that the
// frame of the change itself counts, and a stall at its start is a gap too. A gap's CPU time
// tells the UI thread's own work from a machine too busy to run it. The pages keep frames coming
// with a small spinning item, so that a gap is time the UI thread was busy.

#include <QElapsedTimer>
#include <QEventLoop>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <ctime>
#include <functional>
#include <vector>

namespace bench {

// The item a page puts beside what it measures: it asks for a frame every turn.
inline constexpr const char* kSpinner = R"(
    Rectangle {
        width: 2; height: 2
        color: "transparent"
        NumberAnimation on rotation { from: 0; to: 360; duration: 1000; loops: Animation.Infinite }
    }
)";

class FrameGaps {
public:
    explicit FrameGaps(QQuickWindow& window) {
        m_clock.start();
        QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [this] {
            m_frames.push_back({m_clock.nsecsElapsed(), threadCpuNs()});
        });
    }
    void startPhase() {
        if (!m_frames.empty()) {
            m_frames.erase(m_frames.begin(), m_frames.end() - 1);
        }
    }
    // The frames of the phase, the one it started from included.
    size_t frames() const { return m_frames.size(); }
    // The longest gap by the clock, and the most CPU time the UI thread spent between two frames.
    // With frames asked for every turn, a phase whose next frame has not come yet has stalled
    // since its last one: waiting counts.
    double longestMs(bool waitingCounts = false) const {
        double most = longest(&Frame::wall);
        if (waitingCounts && !m_frames.empty()) {
            most = std::max(most, (m_clock.nsecsElapsed() - m_frames.back().wall) / 1e6);
        }
        return most;
    }
    double longestCpuMs() const { return longest(&Frame::cpu); }

private:
    struct Frame {
        qint64 wall = 0;
        qint64 cpu = 0;
    };
    static qint64 threadCpuNs() {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
    }
    double longest(qint64 Frame::*field) const {
        qint64 most = 0;
        for (size_t i = 1; i < m_frames.size(); ++i) {
            most = std::max(most, m_frames[i].*field - m_frames[i - 1].*field);
        }
        return most / 1e6;
    }

    QElapsedTimer m_clock;
    std::vector<Frame> m_frames;
};

inline void runFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until done() or the limit; false at the limit.
inline bool runUntil(const std::function<bool()>& done, int limitMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limitMs) {
            return false;
        }
        runFor(10);
    }
    return true;
}

} // namespace bench
