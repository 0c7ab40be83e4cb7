#pragma once

// SystemBackBlock: while it is shown, the application's back-block flag is set (after the first
// frame that shows it), and it is cleared after it goes. Two blocks share the one flag: the
// first to go clears it.

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace app::kit {

// Where the flag lives: the running client's state, installed by the composition root. A program
// without one (a gallery, a test) shows blocks that set nothing.
class BackBlockFlag {
public:
    virtual ~BackBlockFlag() = default;
    virtual void setBlocked(bool blocked) = 0;
};
void setBackBlockFlag(std::shared_ptr<BackBlockFlag> flag);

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

    // The flag this block set stays the one it clears, whatever is installed meanwhile.
    std::shared_ptr<BackBlockFlag> m_flag;
    bool m_set = false;
    QMetaObject::Connection m_frame;
};

} // namespace app::kit
