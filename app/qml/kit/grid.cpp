/*
 * Arranges GridItem children in columns and keeps the grid's implicit height and clipping in step
 * with them. A changed property, child or width goes through relayout(), which schedules a polish;
 * updatePolish() then runs layOut(), which has layoutGrid() compute the places and writes them to
 * the tiles. A tile reports changes in its children through contentChanged, which leads back to
 * relayout() for fit tiles. Height changes of the grid itself only recheck the overflow.
 */
#include "kit/grid.h"

#include "kit/grid_layout.h"

#include <algorithm>

namespace app::kit {

GridItem::GridItem(QQuickItem* parent)
    : QQuickItem(parent) {}

void GridItem::setCrossAxisCellCount(int count) {
    if (count != m_crossAxisCellCount) {
        m_crossAxisCellCount = count;
        emit crossAxisCellCountChanged();
    }
}

void GridItem::setMainAxisCellCount(int count) {
    if (count != m_mainAxisCellCount) {
        m_mainAxisCellCount = count;
        emit mainAxisCellCountChanged();
    }
}

// The child's y counts too: one at y 10 with height 30 needs 40. A tile without children needs 0.
double GridItem::fitHeight() const {
    double bottom = 0;
    for (const QQuickItem* child : childItems()) {
        const double h = child->implicitHeight() > 0 ? child->implicitHeight() : child->height();
        bottom = std::max(bottom, child->y() + h);
    }
    return bottom;
}

void GridItem::itemChange(ItemChange change, const ItemChangeData& data) {
    if (change == ItemChildAddedChange) {
        QQuickItem* child = data.item;
        // These signals cover the values fitHeight() reads, so no change in the fit height goes
        // unreported.
        for (auto signal : {&QQuickItem::implicitHeightChanged, &QQuickItem::heightChanged,
                            &QQuickItem::yChanged}) {
            connect(child, signal, this, &GridItem::contentChanged);
        }
        emit contentChanged();
    } else if (change == ItemChildRemovedChange) {
        // A child moved to another parent would otherwise keep reporting changes to this tile.
        disconnect(data.item, nullptr, this, nullptr);
        emit contentChanged();
    }
    QQuickItem::itemChange(change, data);
}

Grid::Grid(QQuickItem* parent)
    : QQuickItem(parent) {}

void Grid::setCrossAxisCount(int count) {
    if (count != m_crossAxisCount) {
        m_crossAxisCount = count;
        emit crossAxisCountChanged();
        relayout();
    }
}

void Grid::setMainAxisSpacing(double spacing) {
    if (spacing != m_mainAxisSpacing) {
        m_mainAxisSpacing = spacing;
        emit mainAxisSpacingChanged();
        relayout();
    }
}

void Grid::setCrossAxisSpacing(double spacing) {
    if (spacing != m_crossAxisSpacing) {
        m_crossAxisSpacing = spacing;
        emit crossAxisSpacingChanged();
        relayout();
    }
}

void Grid::forceLayout() {
    layOut();
}

void Grid::relayout() {
    // Setting the tiles' sizes during a layout calls back here; that pass sees them already.
    if (!m_laying) {
        // polish() only schedules the pass, so several changes before the next frame share one
        // layout.
        polish();
    }
}

void Grid::updatePolish() {
    layOut();
}

void Grid::componentComplete() {
    QQuickItem::componentComplete();
    // Asks for a pass even when no declared property differed from its default.
    relayout();
}

void Grid::layOut() {
    std::vector<GridItem*> items;
    std::vector<GridTile> tiles;
    for (QQuickItem* child : childItems()) {
        // Children of other types, such as a Repeater, take no cell. Visibility is not looked at,
        // so a hidden tile keeps its place.
        auto* item = qobject_cast<GridItem*>(child);
        if (item) {
            items.push_back(item);
            tiles.push_back({item->crossAxisCellCount(), item->mainAxisCellCount()});
        }
    }
    // Set before measuring, because the width set in the callback can already raise
    // contentChanged.
    m_laying = true;
    const GridLayout layout =
        layoutGrid(width(), m_crossAxisCount, m_mainAxisSpacing, m_crossAxisSpacing, tiles,
                   [&](size_t i, double tileWidth) {
                       // Children bound to the tile's width follow at once.
                       items[i]->setWidth(tileWidth);
                       return items[i]->fitHeight();
                   });
    // items and layout.tiles share their indexes, as both follow the order in which the tiles were
    // collected.
    for (size_t i = 0; i < items.size(); ++i) {
        const GridPlacement& p = layout.tiles[i];
        items[i]->setPosition({p.x, p.y});
        items[i]->setSize({p.width, p.height});
    }
    m_laying = false;
    const bool changed = layout.contentHeight != m_contentHeight;
    m_contentHeight = layout.contentHeight;
    // Without tiles the content height is the negative of the spacing, such as -16, which must not
    // become the implicit height.
    setImplicitHeight(std::max(0.0, m_contentHeight));
    // Called here as well because a grid of fixed height gets no geometry change when only its
    // content grows.
    updateOverflow();
    if (changed) {
        emit layoutChanged();
    }
}

void Grid::updateOverflow() {
    // Any difference counts, so a grid taller than its content also reports overflow and clips.
    const bool overflow = m_contentHeight != height();
    setFlag(ItemClipsChildrenToShape, overflow);
    if (overflow != m_overflow) {
        m_overflow = overflow;
        emit overflowChanged();
    }
}

void Grid::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Columns depend on the width alone; relayout on a height change would be wasted, since the
    // layout itself sets the implicit height.
    if (newGeometry.width() != oldGeometry.width()) {
        relayout();
    }
    if (newGeometry.height() != oldGeometry.height()) {
        updateOverflow();
    }
}

void Grid::watch(QQuickItem* child) {
    if (auto* item = qobject_cast<GridItem*>(child)) {
        connect(item, &GridItem::crossAxisCellCountChanged, this, &Grid::relayout);
        connect(item, &GridItem::mainAxisCellCountChanged, this, &Grid::relayout);
        // Passing the grid as context ties the lambda to it, so the disconnect on removal drops
        // this connection along with the others.
        connect(item, &GridItem::contentChanged, this, [this, item] {
            // Only a fit tile's height follows its content.
            if (item->mainAxisCellCount() <= 0) {
                relayout();
            }
        });
    }
}

void Grid::itemChange(ItemChange change, const ItemChangeData& data) {
    if (change == ItemChildAddedChange) {
        watch(data.item);
        relayout();
    } else if (change == ItemChildRemovedChange) {
        disconnect(data.item, nullptr, this, nullptr);
        relayout();
    }
    QQuickItem::itemChange(change, data);
}

} // namespace app::kit
