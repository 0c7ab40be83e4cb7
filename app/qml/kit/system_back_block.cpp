/*
 * Sets a shared flag once a window has swapped a frame after the item entered its scene, and
 * clears it when the item leaves the scene or is destroyed. Both clears wait for a later event
 * loop turn.
 */
#include "kit/system_back_block.h"

#include "common/base/service_slot.h"

#include <QQuickWindow>
#include <QTimer>

namespace app::kit {

namespace {

ServiceSlot<std::shared_ptr<BackBlockFlag>> backBlockSlot("back block flag");

} // namespace

void setBackBlockFlag(std::shared_ptr<BackBlockFlag> flag) {
    backBlockSlot.install(std::move(flag));
}

SystemBackBlock::SystemBackBlock(QQuickItem* parent)
    : QQuickItem(parent)
    , m_flag(backBlockSlot.get()) {}

SystemBackBlock::~SystemBackBlock() {
    // The lambda holds its own reference to the flag, since the item is gone when the timer fires.
    if (m_set && m_flag) {
        // After the frame in which it went.
        QTimer::singleShot(0, [flag = m_flag] { flag->setBlocked(false); });
    }
}

void SystemBackBlock::itemChange(ItemChange change, const ItemChangeData& data) {
    if (change == ItemSceneChange) {
        disconnect(m_frame);
        if (data.window) {
            // frameSwapped can come from the render thread, so the call is queued to the item's
            // thread.
            m_frame = connect(
                data.window, &QQuickWindow::frameSwapped, this,
                [this] {
                    disconnect(m_frame);
                    setFlag(true);
                },
                Qt::QueuedConnection);
        } else if (m_set) {
            // If the item dies first, this timer is dropped, but m_set is still true and the
            // destructor clears the flag.
            QTimer::singleShot(0, this, [this] { setFlag(false); });
        }
    }
    QQuickItem::itemChange(change, data);
}

void SystemBackBlock::setFlag(bool on) {
    m_set = on;
    if (m_flag) {
        m_flag->setBlocked(on);
    }
}

} // namespace app::kit
