#pragma once

// SystemBackBlock: while it is shown, the application's back-block flag is set (after the first
// frame that shows it), and it is cleared after it goes. Two blocks share the one flag: the
// first to go clears it.

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace app {
class ProviderContainer;
}

namespace app::kit {

class SystemBackBlock : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit SystemBackBlock(QQuickItem* parent = nullptr);
    ~SystemBackBlock() override;

protected:
    void itemChange(ItemChange change, const ItemChangeData& data) override;

private:
    void setFlag(bool on);

    ProviderContainer* m_container;
    bool m_set = false;
    QMetaObject::Connection m_frame;
};

} // namespace app::kit
