#include "kit/scroll_to_end.h"

#include "kit/motion.h"

#include <QAbstractItemModel>
#include <QEasingCurve>
#include <QElapsedTimer>
#include <QJSValue>
#include <QTimer>

#include <functional>
#include <utility>

namespace app::kit {

namespace {

double minExtent(const QQuickItem* flickable) {
    return flickable->property("originY").toDouble() - flickable->property("topMargin").toDouble();
}

double maxExtent(const QQuickItem* flickable) {
    const double contentHeight = flickable->property("contentHeight").toDouble();
    const double originY = flickable->property("originY").toDouble();
    const double bottomMargin = flickable->property("bottomMargin").toDouble();
    return originY + std::max(0.0, contentHeight + bottomMargin - flickable->height());
}

QEasingCurve easeOut() {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    const CubicCurve c = kit::curve(Curve::easeOut);
    curve.addCubicBezierSegment({c.x1, c.y1}, {c.x2, c.y2}, {1, 1});
    return curve;
}

} // namespace

namespace {

// One scroll to the end: 200 ms along the ease-out curve, a step every 16 ms. It runs on a plain
// timer rather than Qt's animation timer, whose driver the scene graph starts and stops with its
// windows and which then complains when the last animation of a closed window's turn ends.
class EndScroll : public QObject {
public:
    EndScroll(QQuickItem* flickable, double target, QObject* parent)
        : QObject(parent)
        , m_flickable(flickable)
        , m_from(flickable->property("contentY").toDouble())
        , m_target(target) {
        m_timer.setInterval(16);
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, &EndScroll::step);
    }

    std::function<void()> onFinished;

    void start() {
        m_clock.start();
        m_timer.start();
    }

private:
    void step() {
        const double t = std::min(1.0, double(m_clock.elapsed()) / kDurationMs);
        if (m_flickable) {
            m_flickable->setProperty("contentY",
                                     m_from + (m_target - m_from) * m_curve.valueForProgress(t));
        }
        if (t >= 1.0 || !m_flickable) {
            m_timer.stop();
            onFinished();
            deleteLater();
        }
    }

    static constexpr double kDurationMs = 200;
    QPointer<QQuickItem> m_flickable;
    double m_from;
    double m_target;
    QEasingCurve m_curve = easeOut();
    QTimer m_timer;
    QElapsedTimer m_clock;
};

} // namespace

ScrollToEndBox::ScrollToEndBox(QObject* parent)
    : QObject(parent) {}

// The scrolls still running are children of the box and end with it.
ScrollToEndBox::~ScrollToEndBox() = default;

void ScrollToEndBox::setFlickable(QQuickItem* flickable) {
    if (flickable == m_flickable) {
        return;
    }
    disconnect(m_movement);
    m_flickable = flickable;
    // Flickable's movementStarted comes from the user's drag, flick or wheel only.
    const int signal = flickable ? flickable->metaObject()->indexOfSignal("movementStarted()") : -1;
    if (signal >= 0) {
        m_movement = connect(flickable, flickable->metaObject()->method(signal), this,
                             metaObject()->method(metaObject()->indexOfSlot("userMoved()")));
    }
    emit flickableChanged();
}

bool ScrollToEndBox::scrolling() const {
    return m_running > 0;
}

void ScrollToEndBox::setDataSource(const QVariant& given) {
    // A list written in QML arrives as a script value; compare it as the list it is.
    const QVariant source =
        given.userType() == qMetaTypeId<QJSValue>() ? given.value<QJSValue>().toVariant() : given;
    const bool sameList = source.typeId() == QMetaType::QVariantList &&
                          m_dataSource.typeId() == QMetaType::QVariantList &&
                          source.toList() == m_dataSource.toList();
    auto* model = qvariant_cast<QAbstractItemModel*>(source);
    if (sameList || (model && model == m_model)) {
        return;
    }
    for (const QMetaObject::Connection& c : m_modelConnections) {
        disconnect(c);
    }
    m_modelConnections.clear();
    m_model = model;
    if (model) {
        for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
            m_modelConnections.append(
                connect(model, signal, this, &ScrollToEndBox::onModelChanged));
        }
        m_modelConnections.append(
            connect(model, &QAbstractItemModel::modelReset, this, &ScrollToEndBox::onModelChanged));
    }
    const bool hadSource = m_dataSource.isValid();
    m_dataSource = source;
    emit dataSourceChanged();
    if (hadSource) {
        onModelChanged();
    }
}

void ScrollToEndBox::onModelChanged() {
    if (m_enabled) {
        startScroll();
    }
}

void ScrollToEndBox::setEnabled(bool enabled) {
    if (enabled == m_enabled) {
        return;
    }
    m_enabled = enabled;
    emit enabledChanged();
    if (enabled) {
        startScroll();
    }
}

void ScrollToEndBox::setReversed(bool reversed) {
    if (reversed == m_reversed) {
        return;
    }
    m_reversed = reversed;
    emit reversedChanged();
}

void ScrollToEndBox::scrollToEnd() {
    startScroll();
}

void ScrollToEndBox::userMoved() {
    // The user's hand wins: a scroll still easing, or still waiting for its frame, would take
    // the list back to the end from under it.
    ++m_generation;
    for (const QPointer<QObject>& scroll : std::exchange(m_scrolls, {})) {
        delete scroll.data();
    }
    if (m_running > 0) {
        m_running = 0;
        emit scrollingChanged();
    }
    emit userScrolled();
}

void ScrollToEndBox::startScroll() {
    // After the current frame's layout, so that the list's extent includes the new entries.
    QTimer::singleShot(0, this, [this, generation = m_generation] {
        if (generation != m_generation) {
            return;
        }
        QQuickItem* flickable = m_flickable;
        if (!flickable || !flickable->window()) {
            finishScroll();
            return;
        }
        flickable->ensurePolished();
        const double target = m_reversed ? minExtent(flickable) : maxExtent(flickable);
        if (flickable->property("contentY").toDouble() == target) {
            finishScroll();
            return;
        }
        // A scroll still running goes on; the newer one aims at the newer end.
        auto* scroll = new EndScroll(flickable, target, this);
        m_scrolls.removeAll(nullptr);
        m_scrolls.append(scroll);
        scroll->onFinished = [this] {
            --m_running;
            finishScroll();
        };
        ++m_running;
        scroll->start();
        emit scrollingChanged();
    });
}

void ScrollToEndBox::finishScroll() {
    emit scrollingChanged();
    emit scrolledToEnd();
}

NextClampingScrollPhysics::NextClampingScrollPhysics(QObject* parent)
    : QObject(parent) {}

void NextClampingScrollPhysics::setFlickable(QQuickItem* flickable) {
    if (flickable == m_flickable) {
        return;
    }
    if (m_flickable) {
        disconnect(m_flickable, nullptr, this, nullptr);
    }
    m_flickable = flickable;
    if (flickable) {
        // Flickable.StopAtBounds: no overscroll from a drag or a fling.
        flickable->setProperty("boundsBehavior", 0);
        // Signals looked up by name: anything with contentY and contentHeight will do.
        const QMetaObject* meta = flickable->metaObject();
        const QMetaMethod slot = metaObject()->method(metaObject()->indexOfSlot("clamp()"));
        for (const char* signal :
             {"contentHeightChanged()", "heightChanged()", "originYChanged()"}) {
            if (const int index = meta->indexOfSignal(signal); index >= 0) {
                connect(flickable, meta->method(index), this, slot);
            }
        }
        clamp();
    }
    emit flickableChanged();
}

void NextClampingScrollPhysics::clamp() {
    QQuickItem* flickable = m_flickable;
    if (!flickable) {
        return;
    }
    const double y = flickable->property("contentY").toDouble();
    const double top = minExtent(flickable);
    const double end = std::max(top, maxExtent(flickable));
    if (y > end) {
        flickable->setProperty("contentY", end);
    } else if (y < top) {
        flickable->setProperty("contentY", top);
    }
}

} // namespace app::kit
