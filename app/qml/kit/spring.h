#pragma once

// A damped spring in closed form, and an animation that runs a value from 0 to 1 along it. The
// tab bar's thumb, its scale and its segments' scale all move on one spring (mass 1, stiffness
// 503.551, damping 44.8799: as good as critically damped, settling in about 0.6 s without
// overshoot); the animation lasts until the spring is at rest, whatever the nominal duration.

#include <QAbstractAnimation>

#include <functional>

namespace app::kit {

struct SpringDescription {
    double mass = 1;
    double stiffness = 1;
    double damping = 1;
};

// Distance from the end and speed below which a spring counts as at rest.
struct SpringTolerance {
    double distance = 1e-3;
    double velocity = 1e-3;
};

class SpringSimulation {
public:
    SpringSimulation(SpringDescription spring, double start, double end, double velocity,
                     SpringTolerance tolerance = {});

    double x(double seconds) const;
    double dx(double seconds) const;
    bool isDone(double seconds) const;
    // The first whole millisecond at which the spring is at rest.
    int settleMillis() const;

private:
    enum class Kind { critical, overdamped, underdamped };
    Kind m_kind;
    double m_end;
    SpringTolerance m_tolerance;
    // The solution of x'' = -(k x + c x') / m for the distance to the end: two rates and two
    // coefficients whose meaning depends on the kind.
    double m_r1 = 0;
    double m_r2 = 0;
    double m_c1 = 0;
    double m_c2 = 0;
    int m_settleMillis = 0;
};

// The tab bar's spring.
inline constexpr SpringDescription kThumbSpring{1.0, 503.551, 44.8799};
// The one process-wide run of it from 0 to 1 at rest.
const SpringSimulation& thumbSpringSimulation();

// The editable grid's drop: a card flies to its slot on this spring from rest, done within 0.5
// of the end and slower than 0.01.
inline constexpr SpringDescription kDropSpring{1.0, 100.0, 10.0};
const SpringSimulation& dropSpringSimulation();

// Runs progress from 0 to 1 along a spring (the thumb spring unless told), from the start each
// time restart() is called. Each step calls onStep with the progress; the last one is exactly 1.
class SpringRun final : public QAbstractAnimation {
public:
    explicit SpringRun(std::function<void(double)> onStep, QObject* parent = nullptr);
    SpringRun(const SpringSimulation& simulation, std::function<void(double)> onStep,
              QObject* parent = nullptr);

    int duration() const override;
    double progress() const { return m_progress; }
    bool isRunning() const { return state() == Running; }
    // Restarts from 0.
    void restart();

protected:
    void updateCurrentTime(int currentTime) override;

private:
    const SpringSimulation& m_simulation;
    std::function<void(double)> m_onStep;
    double m_progress = 0;
};

} // namespace app::kit
