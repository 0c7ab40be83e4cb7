#include "kit/system_back_block.h"

#include "providers/app/flags.h"
#include "providers/qml/qml_container.h"

#include <QQuickWindow>
#include <QTimer>

namespace app::kit {

namespace {

void writeBackBlock(ProviderContainer& container, bool on) {
    auto notifier = container.notifier(backBlockProvider);
    if (on) {
        notifier->backBlock();
    } else {
        notifier->unBackBlock();
    }
}

} // namespace

SystemBackBlock::SystemBackBlock(QQuickItem* parent)
    : QQuickItem(parent)
    , m_container(&qmlContainer()) {}

SystemBackBlock::~SystemBackBlock() {
    if (m_set) {
        // After the frame in which it went.
        ProviderContainer* container = m_container;
        QTimer::singleShot(0, [container] { writeBackBlock(*container, false); });
    }
}

void SystemBackBlock::itemChange(ItemChange change, const ItemChangeData& data) {
    if (change == ItemSceneChange) {
        disconnect(m_frame);
        if (data.window) {
            m_frame = connect(
                data.window, &QQuickWindow::frameSwapped, this,
                [this] {
                    disconnect(m_frame);
                    setFlag(true);
                },
                Qt::QueuedConnection);
        } else if (m_set) {
            QTimer::singleShot(0, this, [this] { setFlag(false); });
        }
    }
    QQuickItem::itemChange(change, data);
}

void SystemBackBlock::setFlag(bool on) {
    m_set = on;
    writeBackBlock(*m_container, on);
}

} // namespace app::kit
