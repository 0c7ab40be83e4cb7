#pragma once

// The cell grid as QML items: Grid lays its GridItem children out on equal columns (see
// grid_layout.h); each GridItem spans columns and either rows of the column pitch or, as a fit
// tile, exactly its content's height. The grid is as wide as it is made and as high as its tiles
// need; it clips only when it is given less height than that. Tiles are placed in the order of
// the grid's children; a Repeater's model move only restacks its items, which Qt does not
// announce, so a grid whose tiles move that way calls forceLayout() after the move.

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace app::kit {

class GridItem : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // Columns spanned; below 1 counts as 1.
    Q_PROPERTY(int crossAxisCellCount READ crossAxisCellCount WRITE setCrossAxisCellCount NOTIFY
                   crossAxisCellCountChanged)
    // Rows spanned, each as high as a column is wide plus its gap; 0 (the default) or less makes
    // a fit tile.
    Q_PROPERTY(int mainAxisCellCount READ mainAxisCellCount WRITE setMainAxisCellCount NOTIFY
                   mainAxisCellCountChanged)

public:
    explicit GridItem(QQuickItem* parent = nullptr);

    int crossAxisCellCount() const { return m_crossAxisCellCount; }
    void setCrossAxisCellCount(int count);
    int mainAxisCellCount() const { return m_mainAxisCellCount; }
    void setMainAxisCellCount(int count);

    // A fit tile's height at its current width: the lowest bottom of its children, each taken
    // at its implicit height, or at its height when it has none.
    double fitHeight() const;

signals:
    void crossAxisCellCountChanged();
    void mainAxisCellCountChanged();
    // The children's extent changed: a fit tile may need another height.
    void contentChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& data) override;

private:
    int m_crossAxisCellCount = 1;
    int m_mainAxisCellCount = 0;
};

class Grid : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(
        int crossAxisCount READ crossAxisCount WRITE setCrossAxisCount NOTIFY crossAxisCountChanged)
    Q_PROPERTY(double mainAxisSpacing READ mainAxisSpacing WRITE setMainAxisSpacing NOTIFY
                   mainAxisSpacingChanged)
    Q_PROPERTY(double crossAxisSpacing READ crossAxisSpacing WRITE setCrossAxisSpacing NOTIFY
                   crossAxisSpacingChanged)
    // The height the tiles need (also the implicit height, when not negative).
    Q_PROPERTY(double contentHeight READ contentHeight NOTIFY layoutChanged)
    // The grid is given another height than its tiles need; it then clips them.
    Q_PROPERTY(bool overflow READ overflow NOTIFY overflowChanged)

public:
    explicit Grid(QQuickItem* parent = nullptr);

    int crossAxisCount() const { return m_crossAxisCount; }
    void setCrossAxisCount(int count);
    double mainAxisSpacing() const { return m_mainAxisSpacing; }
    void setMainAxisSpacing(double spacing);
    double crossAxisSpacing() const { return m_crossAxisSpacing; }
    void setCrossAxisSpacing(double spacing);
    double contentHeight() const { return m_contentHeight; }
    bool overflow() const { return m_overflow; }

    // Lays the tiles out now instead of before the next frame.
    Q_INVOKABLE void forceLayout();

signals:
    void crossAxisCountChanged();
    void mainAxisSpacingChanged();
    void crossAxisSpacingChanged();
    void layoutChanged();
    void overflowChanged();

protected:
    void updatePolish() override;
    void componentComplete() override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;

private:
    void relayout();
    void layOut();
    void updateOverflow();
    void watch(QQuickItem* child);

    int m_crossAxisCount = 1;
    double m_mainAxisSpacing = 0;
    double m_crossAxisSpacing = 0;
    double m_contentHeight = 0;
    bool m_overflow = false;
    bool m_laying = false;
};

} // namespace app::kit
