/*
 * Solves a damped spring once, at construction, and then evaluates position and speed at any time
 * without stepping. The constructor picks the formula from the damping, fits its coefficients to
 * the starting state and scans for the settling time. SpringRun takes that time as its duration
 * and turns each animation tick into a progress value for its callback.
 */
#include "kit/spring.h"

#include <cmath>

namespace app::kit {

SpringSimulation::SpringSimulation(SpringDescription spring, double start, double end,
                                   double velocity, SpringTolerance tolerance)
    : m_end(end)
    , m_tolerance(tolerance) {
    const double distance = start - end;
    const double m = spring.mass;
    const double c = spring.damping;
    // The discriminant of the characteristic equation m r² + c r + k = 0 picks the formula. The
    // thumb spring gives about 0.0014, so it is just overdamped; the drop spring gives 100 - 400 =
    // -300, so it is underdamped.
    const double cmk = c * c - 4 * m * spring.stiffness;
    if (cmk == 0) {
        m_kind = Kind::critical;
        m_r1 = -c / (2 * m);
        m_c1 = distance;
        // Chosen so that the speed at time 0, m_r1 * m_c1 + m_c2, equals the given velocity.
        m_c2 = velocity - m_r1 * distance;
    } else if (cmk > 0) {
        m_kind = Kind::overdamped;
        m_r1 = (-c - std::sqrt(cmk)) / (2 * m);
        m_r2 = (-c + std::sqrt(cmk)) / (2 * m);
        m_c2 = (velocity - m_r1 * distance) / (m_r2 - m_r1);
        m_c1 = distance - m_c2;
    } else {
        m_kind = Kind::underdamped;
        m_r1 = -c / (2 * m);              // decay rate
        m_r2 = std::sqrt(-cmk) / (2 * m); // angular frequency
        m_c1 = distance;
        m_c2 = (velocity - m_r1 * distance) / m_r2;
    }
    // A spring that starts at rest settles at once; otherwise scan in milliseconds. Ten
    // seconds is far beyond any spring the kit uses.
    while (m_settleMillis < 10000 && !isDone(m_settleMillis / 1000.0)) {
        // The scan calls x and dx, so the kind and all coefficients must be set before it.
        ++m_settleMillis;
    }
}

double SpringSimulation::x(double t) const {
    switch (m_kind) {
    case Kind::critical:
        return m_end + (m_c1 + m_c2 * t) * std::exp(m_r1 * t);
    case Kind::overdamped:
        return m_end + m_c1 * std::exp(m_r1 * t) + m_c2 * std::exp(m_r2 * t);
    case Kind::underdamped:
        return m_end + std::exp(m_r1 * t) * (m_c1 * std::cos(m_r2 * t) + m_c2 * std::sin(m_r2 * t));
    }
    return m_end;
}

double SpringSimulation::dx(double t) const {
    switch (m_kind) {
    case Kind::critical: {
        const double power = std::exp(m_r1 * t);
        return m_r1 * (m_c1 + m_c2 * t) * power + m_c2 * power;
    }
    case Kind::overdamped:
        return m_c1 * m_r1 * std::exp(m_r1 * t) + m_c2 * m_r2 * std::exp(m_r2 * t);
    case Kind::underdamped: {
        const double power = std::exp(m_r1 * t);
        const double cosine = std::cos(m_r2 * t);
        const double sine = std::sin(m_r2 * t);
        return power * (m_c2 * m_r2 * cosine - m_c1 * m_r2 * sine) +
               m_r1 * power * (m_c2 * sine + m_c1 * cosine);
    }
    }
    return 0;
}

bool SpringSimulation::isDone(double t) const {
    // Both tests are needed: a spring may pass its end at full speed, or stand still for a moment
    // away from it.
    return std::abs(x(t) - m_end) < m_tolerance.distance && std::abs(dx(t)) < m_tolerance.velocity;
}

int SpringSimulation::settleMillis() const {
    return m_settleMillis;
}

const SpringSimulation& thumbSpringSimulation() {
    static const SpringSimulation simulation(kThumbSpring, 0, 1, 0);
    return simulation;
}

const SpringSimulation& dropSpringSimulation() {
    static const SpringSimulation simulation(kDropSpring, 0, 1, 0, {0.5, 0.01});
    return simulation;
}

SpringRun::SpringRun(std::function<void(double)> onStep, QObject* parent)
    : SpringRun(thumbSpringSimulation(), std::move(onStep), parent) {}

// Only a reference to the simulation is kept, so it must outlive the run; the two shared ones are
// static. onStep is called unchecked and must not be empty.
SpringRun::SpringRun(const SpringSimulation& simulation, std::function<void(double)> onStep,
                     QObject* parent)
    : QAbstractAnimation(parent)
    , m_simulation(simulation)
    , m_onStep(std::move(onStep)) {}

int SpringRun::duration() const {
    return m_simulation.settleMillis();
}

void SpringRun::restart() {
    // Starting a running animation does nothing, so it has to be stopped first to begin again from
    // 0.
    stop();
    m_progress = 0;
    start();
}

void SpringRun::updateCurrentTime(int currentTime) {
    // At the settling time the formula is only within tolerance of the end, so the last step is
    // set to 1 outright.
    m_progress = currentTime >= duration() ? 1.0 : m_simulation.x(currentTime / 1000.0);
    m_onStep(m_progress);
}

} // namespace app::kit
