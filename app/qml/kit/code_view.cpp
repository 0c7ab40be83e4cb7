/*
 * Shows a CodeText as rows of equal height, and turns keys, mouse, touch and input methods into
 * cursor moves and edits. A row is a shown line; with folding set, all mapping between rows and
 * lines goes through it. Each edit made here goes through edit() to the text, whose signals come
 * back to onTextChanged() or onTextReset(), which drop outdated layouts, move the cursor and
 * announce the changes. Layouts are made when first needed and kept per line, so any change of
 * text, font or colours has to forget them. The view does not scroll by itself: it emits
 * revealRequested and draws at the offsets set through setScrollX() and setScrollY().
 */
#include "kit/code_view.h"

#include "kit/code_folding.h"
#include "kit/code_highlighter.h"

#include <QAccessible>
#include <QClipboard>
#include <QCursor>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleHints>
#include <QTextBoundaryFinder>
#include <QTextLine>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cmath>

namespace app::kit {

namespace {

// Laid-out lines kept beyond the view on each side, for scrolling back and forth.
constexpr int kLayoutsAround = 60;
// How long one frame may lay lines out; what is left waits for the next frame.
constexpr int kLayoutBudgetMs = 8;
// How often a selecting drag beyond the view scrolls on.
constexpr int kAutoScrollMs = 50;
// Tab stops stand this many widths of "0" apart.
constexpr int kTabColumns = 4;
// Edits up to this size are told to assistive technologies with their text.
constexpr int kAccessibleEditChars = 4096;
// A load of a text this long finds its lines on a worker (about a millisecond per million
// characters on the window's thread otherwise).
constexpr int kScanOnWorkerChars = 256 * 1024;

// Only the first character decides. Control characters, such as the one Escape delivers, are
// turned away; a tab is not printable to QChar, so it is let in by name.
bool isPrintable(const QString& text) {
    return !text.isEmpty() && (text.front().isPrint() || text.front() == u'\t');
}

} // namespace

// The text is a child object of the view and lives exactly as long as it does.
CodeView::CodeView(QQuickItem* parent)
    : QQuickPaintedItem(parent)
    , m_text(new CodeText(this)) {
    setFlag(ItemAcceptsInputMethod, true);
    setAcceptedMouseButtons(Qt::LeftButton | Qt::MiddleButton);
#if QT_CONFIG(cursor)
    setCursor(Qt::IBeamCursor);
#endif
    setActiveFocusOnTab(true);
    // paint() draws no background of its own: the fill colour covers the item first, which is what
    // makes opaque painting hold.
    setOpaquePainting(true);
    setFillColor(Qt::white);
    // One line is one row. The row arithmetic throughout relies on no line ever wrapping.
    m_option.setWrapMode(QTextOption::NoWrap);
    m_autoScroll.setInterval(kAutoScrollMs);
    connect(&m_autoScroll, &QTimer::timeout, this, &CodeView::autoScroll);
    // Sender and receiver share a thread, so these slots run inside the text's own calls: when
    // m_text->replace() or setText() returns, the layouts, cursor and geometry are already up to
    // date.
    connect(m_text, &CodeText::reset, this, &CodeView::onTextReset);
    connect(&m_scanWatcher, &QFutureWatcher<CodeLineScan>::finished, this,
            &CodeView::onLinesScanned);
    connect(m_text, &CodeText::changed, this, &CodeView::onTextChanged);
    connect(m_text, &CodeText::historyChanged, this, [this] {
        emit canUndoChanged();
        emit canRedoChanged();
    });
    // Rows are found by dividing by m_lineHeight, so it has to be measured before anything asks
    // for them.
    updateMetrics();
}

CodeView::~CodeView() = default;

// ---- rows ----

int CodeView::rowCount() const {
    // Without folding, rows and lines are the same numbers; this and the helpers below are the one
    // place that knows the difference.
    return m_folding ? m_folding->rowCount() : m_text->lineCount();
}

int CodeView::rowToLine(int row) const {
    return m_folding ? m_folding->rowToLine(row) : row;
}

int CodeView::lineToRow(int line) const {
    return m_folding ? m_folding->lineToRow(line) : line;
}

// Past the last shown line the result is no longer a valid line; callers compare it with
// lineCount() before using it.
int CodeView::nextShownLine(int line) const {
    return m_folding ? m_folding->nextShownLine(line) : line + 1;
}

// Before the first line the result is negative, which callers check for.
int CodeView::previousShownLine(int line) const {
    return m_folding ? m_folding->previousShownLine(line) : line - 1;
}

bool CodeView::isHidden(int line) const {
    return m_folding && m_folding->isHidden(line);
}

// The rows in view, both ends included, or last < first when none is. With rows 20 high, no
// padding, a scroll of 50 and a height of 100, first is floor(2.5) = 2 and last is ceil(7.5) = 8,
// one row more than strictly needed. Scrolled past the end, first stops at rows and last at rows -
// 1, which reads as empty.
std::pair<int, int> CodeView::visibleRows() const {
    const int rows = rowCount();
    const int first =
        std::clamp(int(std::floor((m_scrollY - m_topPadding) / m_lineHeight)), 0, rows);
    const int last = std::clamp(
        int(std::ceil((m_scrollY + height() - m_topPadding) / m_lineHeight)), 0, rows - 1);
    return {first, last};
}

// ---- layout ----

CodeLineLayout* CodeView::layoutFor(int line) const {
    // Finds the kept layout or adds an empty slot to fill. The map owns the layout: the pointer
    // returned holds only until the line is forgotten or trimmed.
    auto& slot = m_layouts[line];
    if (!slot) {
        QList<QTextLayout::FormatRange> formats;
        if (m_highlighter) {
            // No formats yet means the line is laid out plain. When its colours arrive,
            // onLinesColoured() drops this layout and the next request builds a coloured one.
            if (auto coloured = m_highlighter->formats(line)) {
                formats = std::move(*coloured);
            }
        }
        // Its own copy of the line: a layout may outlive the text it was made from.
        slot = std::make_unique<CodeLineLayout>(m_text->line(line).toString(), m_font, m_option,
                                                std::move(formats), m_advances);
    }
    return slot.get();
}

// The layout as drawn: the cursor's line includes the text being composed by an input method,
// which is not part of the document. It is kept apart from m_layouts so that motions and hit
// tests, which use layoutFor(), go on counting columns of the real text.
CodeLineLayout* CodeView::shownLayout(int line) const {
    if (m_preedit.isEmpty() || line != m_text->lineAt(m_cursor)) {
        return layoutFor(line);
    }
    if (!m_preeditLayout) {
        QList<QTextLayout::FormatRange> formats;
        if (m_highlighter) {
            if (auto coloured = m_highlighter->formats(line)) {
                formats = std::move(*coloured);
            }
        }
        // The composed text goes in at the cursor's column, with the input method's own formats
        // beside the line's colours.
        m_preeditLayout = std::make_unique<CodeLineLayout>(
            m_text->line(line).toString(), m_font, m_option, std::move(formats), m_advances,
            m_cursor - m_text->lineStart(line), m_preedit, m_preeditFormats);
    }
    return m_preeditLayout.get();
}

int CodeView::laidOutLineCount() const {
    // A layout can exist with none of its pieces laid out yet; those are not counted.
    return int(std::count_if(m_layouts.begin(), m_layouts.end(),
                             [](const auto& entry) { return entry.second->laidOut() > 0; }));
}

// Remembers the widest line measured so far. It only grows, until a new text or font sets it back
// to 0, so the content does not shrink while scrolling past shorter lines.
void CodeView::noteWidth(qreal width) const {
    if (width > m_widestLine) {
        m_widestLine = width;
        // The content grows to it; from the GUI thread, since the scene graph's may be drawing.
        auto* self = const_cast<CodeView*>(this);
        // Queued to the object's own thread, so that the signals of updateGeometry() never go out
        // in the middle of a paint.
        QMetaObject::invokeMethod(
            self, [self] { self->updateGeometry(); }, Qt::QueuedConnection);
    }
}

// Both ends are included. The composing layout goes whatever the range, since it is a second copy
// of one of the lines and is cheap to build again.
void CodeView::forgetLayouts(int fromLine, int toLine) {
    std::erase_if(m_layouts, [&](const auto& entry) {
        return entry.first >= fromLine && entry.first <= toLine;
    });
    m_preeditLayout.reset();
}

void CodeView::forgetAllLayouts() {
    m_layouts.clear();
    m_preeditLayout.reset();
}

void CodeView::trimLayouts(int firstLine, int lastLine) const {
    // Trimming waits for more surplus than it leaves, so that it does not run on each scrolled
    // row. With 50 lines in view it starts above 290 layouts and keeps those within 60 lines of
    // the view, at most 170.
    if (m_layouts.size() <= size_t(lastLine - firstLine + 1 + 4 * kLayoutsAround)) {
        return;
    }
    std::erase_if(m_layouts, [&](const auto& entry) {
        return entry.first < firstLine - kLayoutsAround || entry.first > lastLine + kLayoutsAround;
    });
}

void CodeView::updateMetrics() {
    const QFontMetricsF metrics(m_font);
    // Rounded up to a whole number, so that rows sit at even distances and a line's content fits
    // its row.
    const qreal lineHeight = std::ceil(metrics.lineSpacing());
    // The baseline in the middle of the row.
    m_ascent = std::round((lineHeight - metrics.height()) / 2 + metrics.ascent());
    m_charWidth = metrics.horizontalAdvance(u'0');
    // The tab width reaches a line only when its layout is made, so after a font change the kept
    // layouts have to be dropped too, as setFont() does.
    m_option.setTabStopDistance(m_charWidth * kTabColumns);
    if (lineHeight != m_lineHeight) {
        m_lineHeight = lineHeight;
        emit lineHeightChanged();
    }
}

// Recomputes row count and content size and signals only what differs from the last time, so it
// can be called after anything that might have changed them.
void CodeView::updateGeometry() {
    const int rows = rowCount();
    if (rows != m_shownRows) {
        m_shownRows = rows;
        emit lineCountChanged();
    }
    // The longest line in characters gives an estimate without laying anything out; a measured
    // line wins where characters are wider than "0". For 100 characters of 8 the estimate is 800,
    // but a line measured at 1000 makes the content 1000.
    const qreal width = std::max(m_text->longestLine() * m_charWidth, m_widestLine);
    const qreal height = contentHeight();
    if (width != m_contentWidth || height != m_shownContentHeight) {
        m_contentWidth = width;
        m_shownContentHeight = height;
        emit contentSizeChanged();
    }
}

// Tells the highlighter which lines are in view. To be called whenever scroll, size, line height,
// folds or text change what the rows show.
void CodeView::updateView() {
    if (!m_highlighter) {
        return;
    }
    const auto [first, last] = visibleRows();
    if (last < first) {
        m_highlighter->setView(0, 0);
        return;
    }
    const int firstLine = rowToLine(first);
    m_highlighter->setView(firstLine, rowToLine(last) - firstLine + 1);
}

// ---- drawing ----

void CodeView::paint(QPainter* painter) {
    // Draws the rows in view, and of each row just the pieces between the left and right edge, so
    // the cost follows the size of the view and not that of the text.
    const auto [first, last] = visibleRows();
    if (last < first) {
        m_drawnWhole = true;
        return;
    }
    QElapsedTimer clock;
    clock.start();
    bool whole = true;
    const int selectionFrom = selectionStart();
    const int selectionTo = selectionEnd();
    QTextCharFormat selected;
    selected.setForeground(m_selectedTextColor);
    painter->setPen(m_color);
    // Where column 0 of each line falls in the item; left and right below are the item's edges
    // measured from there.
    const qreal x0 = m_leftPadding - m_scrollX;
    // The part of the lines in view.
    const qreal left = m_scrollX - m_leftPadding;
    const qreal right = left + width();
    const int lines = m_text->lineCount();
    int line = rowToLine(first);
    const int firstLine = line;
    int lastLine = line;
    for (int row = first; row <= last && line < lines; ++row, line = nextShownLine(line)) {
        lastLine = line;
        const qreal top = m_topPadding + row * m_lineHeight - m_scrollY;
        CodeLineLayout* layout = shownLayout(line);
        const int start = m_text->lineStart(line);
        const int end = m_text->lineEnd(line);
        // The line's end counts as part of it, its start as an end of selection does not. For a
        // line from 10 to 15, a selection of 15 to 16 holds just its line break and is drawn here,
        // while one of 3 to 10 stops before this line.
        const bool inSelection =
            selectionFrom < selectionTo && selectionFrom <= end && selectionTo > start;
        if (inSelection) {
            // The whole row's height, so that selected rows meet; the line break (or the folded
            // lines after a header) selected too shows past the text's end.
            const qreal from =
                selectionFrom <= start ? 0 : layout->cursorToX(selectionFrom - start);
            const qreal to = selectionTo > end ? layout->width() + m_charWidth / 2
                                               : layout->cursorToX(selectionTo - start);
            // Cut to the view with one unit to spare on each side, so that a selected line of
            // great width does not ask for an equally wide rectangle.
            const qreal a = std::max(from, left - 1);
            const qreal b = std::min(to, right + 1);
            if (b > a) {
                painter->fillRect(QRectF(x0 + a, top, b - a, m_lineHeight), m_selectionColor);
            }
        }
        // A long line is split into pieces that are laid out one by one; these two bounds pick
        // those that meet the view.
        const int lastPiece = layout->pieceAtX(right);
        for (int piece = layout->pieceAtX(left); piece <= lastPiece; ++piece) {
            // A frame lays out for so long at most; the next frame goes on.
            if (!layout->isLaidOut(piece) && clock.elapsed() >= kLayoutBudgetMs) {
                whole = false;
                // Goes on instead of stopping, because later pieces may be laid out already and
                // can still be drawn. What this frame did lay out is kept, so the next one starts
                // its budget further along.
                continue;
            }
            QTextLayout* pieceLayout = layout->piece(piece);
            QList<QTextLayout::FormatRange> selections;
            if (inSelection) {
                // The piece counts characters from its own start. With the line at 100 and the
                // piece 50 into it, a selection of 140 to 160 becomes 0 to 10 within the piece, if
                // it reaches that far.
                const int pieceStart = start + layout->pieceStart(piece);
                const int a = std::max(selectionFrom, pieceStart) - pieceStart;
                const int b = std::min(selectionTo, start + layout->pieceEnd(piece)) - pieceStart;
                if (b > a) {
                    selections.append({a, b - a, selected});
                }
            }
            // Placed by baseline: the piece's own ascent is taken off the row's, so text with a
            // taller fallback font still stands on the same line as its neighbours.
            pieceLayout->draw(painter,
                              QPointF(x0 + layout->pieceX(piece),
                                      top + m_ascent - pieceLayout->lineAt(0).ascent()),
                              selections);
        }
        // Only a line in one piece, already laid out, reports its width from here.
        if (layout->pieceCount() == 1 && layout->isLaidOut(0)) {
            noteWidth(layout->width());
        }
    }
    m_drawnWhole = whole;
    // Asks for another frame to finish the pieces left out. The call is queued because update()
    // belongs on the item's thread and outside the current paint.
    if (!whole) {
        QMetaObject::invokeMethod(
            this, [this] { update(); }, Qt::QueuedConnection);
    }
    // Comes after the loop, which uses pointers into the kept layouts; the lines just drawn lie
    // inside the range that stays.
    trimLayouts(firstLine, lastLine);
}

// ---- properties ----

void CodeView::setText(const QString& text) {
    // A load still running is overtaken.
    ++m_loads;
    // Lets go of the text waiting for its scan. With m_loads raised, the scan's result no longer
    // matches and onLinesScanned() drops it.
    m_scanned = QString();
    setLoading(false);
    // The sizes are compared first, since text() may have to join the whole text. Setting an equal
    // text changes nothing, so cursor, selection and undo history survive a binding that writes
    // back the same value.
    if (text.size() == m_text->length() && text == m_text->text()) {
        return;
    }
    m_text->setText(text);
}

// Short texts are set at once. For longer ones the old text stays shown, with loading set, until
// the worker has found the line starts and onLinesScanned() puts the new one in place.
void CodeView::loadText(const QString& text) {
    if (text.size() < kScanOnWorkerChars) {
        setText(text);
        return;
    }
    // Ties the scan to this load. If this makes both numbers 5 and a setText() then raises m_loads
    // to 6, the finished scan sees 5 against 6 and is ignored.
    m_scanning = ++m_loads;
    m_scanned = text;
    setLoading(true);
    // The lambda holds its own QString, sharing the characters, so the worker never touches the
    // view or its text.
    m_scanWatcher.setFuture(QtConcurrent::run([text] { return CodeLineScan::of(text); }));
}

void CodeView::onLinesScanned() {
    // Either a later setText() or load has taken over, or no load is waiting any more.
    if (m_scanning != m_loads || !m_loading) {
        return;
    }
    // Takes the text out of m_scanned, so the view does not go on holding a second reference to
    // it.
    const QString text = std::exchange(m_scanned, QString());
    if (!(text.size() == m_text->length() && text == m_text->text())) {
        // The scan has to be of this very string: loadText() gave the same one to the worker and
        // to m_scanned.
        m_text->setText(text, m_scanWatcher.result());
    }
    // Last, so that whoever hears loadingChanged finds the new text in place.
    setLoading(false);
}

void CodeView::setLoading(bool loading) {
    if (loading != m_loading) {
        m_loading = loading;
        emit loadingChanged();
    }
}

// The highlighter is not told, as it works by lines and a sideways scroll shows the same ones.
void CodeView::setScrollX(qreal x) {
    if (x == m_scrollX) {
        return;
    }
    m_scrollX = x;
    emit scrollChanged();
    emit cursorRectangleChanged();
    update();
}

void CodeView::setScrollY(qreal y) {
    if (y == m_scrollY) {
        return;
    }
    m_scrollY = y;
    updateView();
    emit scrollChanged();
    emit cursorRectangleChanged();
    update();
}

void CodeView::setLeftPadding(qreal padding) {
    if (padding != m_leftPadding) {
        m_leftPadding = padding;
        emit paddingChanged();
        emit cursorRectangleChanged();
        update();
    }
}

// Neither the text's place nor the cursor's depends on this side, so nothing is redrawn; the same
// goes for the bottom padding.
void CodeView::setRightPadding(qreal padding) {
    if (padding != m_rightPadding) {
        m_rightPadding = padding;
        emit paddingChanged();
    }
}

void CodeView::setTopPadding(qreal padding) {
    if (padding != m_topPadding) {
        m_topPadding = padding;
        updateView();
        emit paddingChanged();
        emit cursorRectangleChanged();
        update();
    }
}

void CodeView::setBottomPadding(qreal padding) {
    if (padding != m_bottomPadding) {
        m_bottomPadding = padding;
        emit paddingChanged();
    }
}

// The order matters: the new line height comes before geometry and view, which divide by it, and
// the kept layouts and widest line go before the content width is worked out, since both were
// measured in the old font.
void CodeView::setFont(const QFont& font) {
    if (font == m_font) {
        return;
    }
    m_font = font;
    m_advances = CodeAdvances(font);
    updateMetrics();
    forgetAllLayouts();
    m_widestLine = 0;
    updateGeometry();
    updateView();
    emit fontChanged();
    emit cursorRectangleChanged();
    update();
}

void CodeView::setColor(const QColor& color) {
    if (color != m_color) {
        m_color = color;
        emit colorsChanged();
        update();
    }
}

void CodeView::setSelectionColor(const QColor& color) {
    if (color != m_selectionColor) {
        m_selectionColor = color;
        emit colorsChanged();
        update();
    }
}

void CodeView::setSelectedTextColor(const QColor& color) {
    if (color != m_selectedTextColor) {
        m_selectedTextColor = color;
        emit colorsChanged();
        update();
    }
}

void CodeView::setReadOnly(bool readOnly) {
    if (readOnly == m_readOnly) {
        return;
    }
    m_readOnly = readOnly;
    // Takes the view out of the input method's reach while nothing can be typed.
    setFlag(ItemAcceptsInputMethod, !readOnly);
    emit readOnlyChanged();
    // undo() and redo() refuse to act when read-only, so whether they are possible is announced
    // again along with it.
    emit canUndoChanged();
    emit canRedoChanged();
}

// Either may be null: without a highlighter lines are drawn plain, without folding every line is a
// row. The old objects are disconnected first, so their later signals do not reach the view.
void CodeView::setDecorations(CodeHighlighter* highlighter, CodeFolding* folding) {
    disconnect(m_highlighterConnection);
    disconnect(m_foldingConnection);
    m_highlighter = highlighter;
    m_folding = folding;
    if (highlighter) {
        m_highlighterConnection =
            connect(highlighter, &CodeHighlighter::linesChanged, this, &CodeView::onLinesColoured);
    }
    if (folding) {
        m_foldingConnection =
            connect(folding, &CodeFolding::foldsChanged, this, &CodeView::onFoldsChanged);
    }
    // The kept layouts carry the previous highlighter's colours.
    forgetAllLayouts();
    updateGeometry();
    updateView();
    emit cursorRectangleChanged();
    update();
}

int CodeView::cursorRow() const {
    return lineToRow(m_text->lineAt(m_cursor));
}

// ---- geometry of positions ----

QRectF CodeView::positionToRectangle(int position) const {
    position = std::clamp(position, 0, m_text->length());
    int line = m_text->lineAt(position);
    int column = position - m_text->lineStart(line);
    if (isHidden(line)) {
        // A folded place shows at its header's end.
        line = rowToLine(lineToRow(line));
        column = m_text->lineLength(line);
    }
    CodeLineLayout* layout = shownLayout(line);
    qreal x = layout->cursorToX(column);
    // While text is being composed the cursor stands inside it, not at its start.
    if (position == m_cursor && !m_preedit.isEmpty()) {
        x = layout->cursorToX(column, m_preeditCursor);
    }
    return {m_leftPadding - m_scrollX + x,
            m_topPadding + lineToRow(line) * m_lineHeight - m_scrollY, 1, m_lineHeight};
}

// The same place with the scroll added back, so it stays true however the view is scrolled; reveal
// requests are made in these terms.
QPointF CodeView::contentPoint(int position) const {
    return positionToRectangle(position).topLeft() + QPointF(m_scrollX, m_scrollY);
}

int CodeView::positionAt(qreal x, qreal y) const {
    const int rows = rowCount();
    if (rows == 0) {
        return 0;
    }
    // A point above or below the text takes the first or last row. Drags that leave the view rely
    // on this to go on selecting.
    const int row =
        std::clamp(int(std::floor((y + m_scrollY - m_topPadding) / m_lineHeight)), 0, rows - 1);
    const int line = rowToLine(row);
    return m_text->lineStart(line) + layoutFor(line)->xToCursor(x + m_scrollX - m_leftPadding);
}

// ---- cursor and selection ----

void CodeView::emitSelectionChanges(int oldStart, int oldEnd, int oldCursor) {
    const bool cursorMoved = m_cursor != oldCursor;
    const bool startMoved = selectionStart() != oldStart;
    const bool endMoved = selectionEnd() != oldEnd;
    if (cursorMoved) {
        emit cursorPositionChanged();
        emit cursorRectangleChanged();
    }
    if (startMoved) {
        emit selectionStartChanged();
    }
    if (endMoved) {
        emit selectionEndChanged();
    }
    if (startMoved || endMoved) {
        emit selectedTextChanged();
    }
    if (cursorMoved || startMoved || endMoved) {
        update();
        // The input method serves the item with focus; others must not report their cursor to it.
        if (hasActiveFocus()) {
            QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle | Qt::ImAnchorRectangle |
                                                   Qt::ImCursorPosition | Qt::ImAnchorPosition |
                                                   Qt::ImCurrentSelection);
        }
        if (QAccessible::isActive()) {
            QAccessibleTextCursorEvent caret(this, m_cursor);
            QAccessible::updateAccessibility(&caret);
            if (startMoved || endMoved) {
                QAccessibleTextSelectionEvent selection(this, selectionStart(), selectionEnd());
                QAccessible::updateAccessibility(&selection);
            }
        }
    }
}

// Every change of selection by the user or a caller ends here. Positions outside the text are
// clamped, and the anchor may lie after the cursor, as in a drag towards the start.
void CodeView::setSelection(int anchor, int cursor, bool reveal) {
    const int length = m_text->length();
    const int oldStart = selectionStart();
    const int oldEnd = selectionEnd();
    const int oldCursor = m_cursor;
    m_anchor = std::clamp(anchor, 0, length);
    m_cursor = std::clamp(cursor, 0, length);
    emitSelectionChanges(oldStart, oldEnd, oldCursor);
    if (reveal) {
        revealCursor();
    }
}

// Leaves m_goalX alone, so that vertical moves can keep it; callers making any other move set it
// back to -1 themselves.
void CodeView::moveCursor(int position, bool keepAnchor, bool reveal) {
    setSelection(keepAnchor ? m_anchor : position, position, reveal);
}

void CodeView::revealCursor() {
    // The content reaches the end of the cursor's line, however wide its characters.
    const int line = m_text->lineAt(m_cursor);
    if (!isHidden(line)) {
        // noteWidth() only queues the update of the content size, so it is also done directly: the
        // content must already be wide enough when the request below asks to scroll there.
        noteWidth(layoutFor(line)->width());
        updateGeometry();
    }
    const QPointF at = contentPoint(m_cursor);
    emit revealRequested(QRectF(at, QSizeF(1, m_lineHeight)));
}

// Opens folds that hide either end of a range about to be selected. Folds lying wholly between the
// two ends stay closed.
void CodeView::unfoldAt(int from, int to) {
    if (!m_folding || m_folding->foldCount() == 0) {
        return;
    }
    // Hidden is asked anew for each end, as opening the first one's fold may have shown the
    // second.
    for (const int position : {from, to}) {
        if (isHidden(m_text->lineAt(std::clamp(position, 0, m_text->length())))) {
            m_folding->unfoldTouching(position, position);
        }
    }
}

void CodeView::setCursorPosition(int position) {
    unfoldAt(position, position);
    m_goalX = -1;
    moveCursor(position, false);
}

// start becomes the anchor and end the cursor, so an end before start selects backwards.
void CodeView::select(int start, int end) {
    unfoldAt(start, end);
    m_goalX = -1;
    setSelection(start, end, true);
}

void CodeView::selectAll() {
    // Does not ask to reveal the cursor, so the view stays where it was instead of jumping to the
    // end.
    setSelection(0, m_text->length(), false);
}

void CodeView::deselect() {
    setSelection(m_cursor, m_cursor, false);
}

// ---- edits ----

void CodeView::edit(int from, int to, const QString& text, CodeEditMerge merge) {
    if (m_readOnly) {
        return;
    }
    if (from > to) {
        std::swap(from, to);
    }
    // The folds the edit reaches open first: it changes what the user then sees.
    if (m_folding) {
        m_folding->unfoldTouching(from, to);
    }
    QString removed;
    // Large edits skip copying the removed text and sending events with it. The copy has to be
    // taken before replace(), after which those characters are gone.
    const bool tell = QAccessible::isActive() && to - from <= kAccessibleEditChars &&
                      text.size() <= kAccessibleEditChars;
    if (tell) {
        removed = m_text->slice(from, to);
    }
    // By the time this returns, onTextChanged() has dropped the old layouts and carried cursor and
    // anchor along; the move below then puts the cursor where this edit wants it.
    m_text->replace(from, to, text, merge);
    if (tell) {
        if (!removed.isEmpty()) {
            QAccessibleTextRemoveEvent event(this, from, removed);
            QAccessible::updateAccessibility(&event);
        }
        if (!text.isEmpty()) {
            QAccessibleTextInsertEvent event(this, from, text);
            QAccessible::updateAccessibility(&event);
        }
    }
    m_goalX = -1;
    // After the new text, with nothing selected: replacing 10 to 14 by two characters leaves the
    // cursor at 12.
    moveCursor(from + int(text.size()), false);
}

// Covers the character before the cursor too, for a Backspace at the start of the line after a
// fold.
void CodeView::unfoldNearCursor() {
    if (m_folding) {
        m_folding->unfoldTouching(std::max(0, m_cursor - 1), m_cursor);
    }
}

void CodeView::eraseSelection() {
    edit(selectionStart(), selectionEnd(), {}, CodeEditMerge::None);
}

void CodeView::insert(int position, const QString& text) {
    edit(position, position, text);
}

void CodeView::remove(int start, int end) {
    edit(start, end, {});
}

void CodeView::copy() {
    if (selectionStart() < selectionEnd()) {
        QGuiApplication::clipboard()->setText(selectedText());
    }
}

void CodeView::cut() {
    // A read-only text is not copied either: cutting does nothing there at all.
    if (m_readOnly || selectionStart() == selectionEnd()) {
        return;
    }
    copy();
    eraseSelection();
}

void CodeView::paste() {
    if (m_readOnly) {
        return;
    }
    QString text = QGuiApplication::clipboard()->text();
    // Lines are split at "\n" alone, so the other line breaks a clipboard may hold are turned into
    // it. The pair goes first, as one break.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    // With a selection, pasting empty text erases it; with neither, there is nothing to do.
    if (!text.isEmpty() || selectionStart() < selectionEnd()) {
        edit(selectionStart(), selectionEnd(), text);
    }
}

void CodeView::undo() {
    if (m_readOnly) {
        return;
    }
    // The text returns where the cursor belongs, or -1 when no step was left, in which case the
    // cursor stays. redo() works the same way.
    const int at = m_text->undo();
    if (at >= 0) {
        m_goalX = -1;
        moveCursor(at, false);
    }
}

void CodeView::redo() {
    if (m_readOnly) {
        return;
    }
    const int at = m_text->redo();
    if (at >= 0) {
        m_goalX = -1;
        moveCursor(at, false);
    }
}

// ---- what the text tells ----

void CodeView::onTextReset() {
    // The text has already been replaced, so layouts and measured width go before anything below
    // can ask for them. A composition in progress is dropped too, as its place no longer exists.
    forgetAllLayouts();
    m_widestLine = 0;
    m_preedit.clear();
    m_preeditFormats.clear();
    const int oldStart = selectionStart();
    const int oldEnd = selectionEnd();
    const int oldCursor = m_cursor;
    // Set directly, without setSelection(), so that the change is announced only after geometry
    // and textChanged.
    m_cursor = m_anchor = 0;
    m_goalX = -1;
    updateGeometry();
    updateView();
    emit textChanged();
    emitSelectionChanges(oldStart, oldEnd, oldCursor);
    // Sent even if the cursor was at 0 before and so did not move: the call above says nothing in
    // that case.
    emit cursorRectangleChanged();
    update();
    if (QAccessible::isActive()) {
        QAccessibleTextUpdateEvent event(this, 0, QString(), QString());
        QAccessible::updateAccessibility(&event);
    }
}

void CodeView::onTextChanged(const CodeTextChange& change) {
    // The lines from the edit on moved or changed.
    forgetLayouts(change.firstLine, std::numeric_limits<int>::max());
    // Where a position of the old text lies in the new one. When 4 characters at 10 become 1,
    // position 20 goes to 17, 14 to 11, 12 to 10, and 5 stays. An insertion exactly at a position
    // pushes it along: three characters put in at 10 move 10 to 13.
    const auto moved = [&](int position) {
        if (position >= change.position + change.removed) {
            return position + change.added - change.removed;
        }
        return std::min(position, change.position);
    };
    // Read before cursor and anchor move, since they are worked out from the two.
    const int oldStart = selectionStart();
    const int oldEnd = selectionEnd();
    const int oldCursor = m_cursor;
    m_cursor = moved(m_cursor);
    m_anchor = moved(m_anchor);
    updateGeometry();
    updateView();
    emit textChanged();
    emitSelectionChanges(oldStart, oldEnd, oldCursor);
    emit cursorRectangleChanged();
    update();
}

void CodeView::onFoldsChanged() {
    // A cursor folded away stands at its header's end.
    const int line = m_text->lineAt(m_cursor);
    if (isHidden(line)) {
        const int header = rowToLine(lineToRow(line));
        // Drops the selection as well, and asks for no scrolling: closing a fold should not move
        // the view.
        moveCursor(m_text->lineEnd(header), false, false);
    }
    updateGeometry();
    updateView();
    emit cursorRectangleChanged();
    update();
}

void CodeView::onLinesColoured(int first, int last) {
    forgetLayouts(first, last);
    const auto [firstRow, lastRow] = visibleRows();
    // Colours for lines out of view cost no redraw; their layouts are simply rebuilt when they are
    // next shown.
    if (lastRow >= firstRow && first <= rowToLine(lastRow) && last >= rowToLine(firstRow)) {
        update();
    }
}

// ---- motions ----

int CodeView::lineStartOf(int position) const {
    return m_text->lineStart(m_text->lineAt(position));
}

int CodeView::lineEndOf(int position) const {
    return m_text->lineEnd(m_text->lineAt(position));
}

// The end of the last shown row. If the text ends in a closed fold this is its header's end, so
// the cursor does not land in a hidden line.
int CodeView::documentEnd() const {
    const int rows = rowCount();
    return rows > 0 ? m_text->lineEnd(rowToLine(rows - 1)) : 0;
}

int CodeView::nextCharacter(int position) const {
    const int line = m_text->lineAt(position);
    const int start = m_text->lineStart(line);
    // At a line's end the step crosses the line break to the next shown line, jumping over folded
    // ones. On the last one the position comes back unchanged.
    if (position >= m_text->lineEnd(line)) {
        const int next = nextShownLine(line);
        return next < m_text->lineCount() ? m_text->lineStart(next) : position;
    }
    // Steps over a whole cluster, so an accented letter made of several characters is passed in
    // one move. The layout counts columns, hence start is taken off and added back.
    return start +
           layoutFor(line)->nextCursorPosition(position - start, QTextLayout::SkipCharacters);
}

int CodeView::previousCharacter(int position) const {
    const int line = m_text->lineAt(position);
    const int start = m_text->lineStart(line);
    // The mirror of nextCharacter(): from a line's start to the end of the shown line before, or
    // no move at the very start.
    if (position <= start) {
        const int previous = previousShownLine(line);
        return previous >= 0 ? m_text->lineEnd(previous) : position;
    }
    return start +
           layoutFor(line)->previousCursorPosition(position - start, QTextLayout::SkipCharacters);
}

int CodeView::nextWord(int position) const {
    const int line = m_text->lineAt(position);
    const int start = m_text->lineStart(line);
    // At the line's end only the break is crossed; the next press then goes on into the following
    // line.
    if (position >= m_text->lineEnd(line)) {
        return nextCharacter(position);
    }
    return start + layoutFor(line)->nextCursorPosition(position - start, QTextLayout::SkipWords);
}

int CodeView::previousWord(int position) const {
    const int line = m_text->lineAt(position);
    const int start = m_text->lineStart(line);
    if (position <= start) {
        return previousCharacter(position);
    }
    return start +
           layoutFor(line)->previousCursorPosition(position - start, QTextLayout::SkipWords);
}

// Moves by shown rows, aiming at the x where the run of vertical moves began. Leaving a line at x
// 200 through one only 50 wide, the cursor stops at that one's end and is back at 200 on the next
// long line.
int CodeView::verticalMove(int position, int rows) {
    const int line = m_text->lineAt(position);
    // Negative means no run is under way; each other kind of move sets it so.
    if (m_goalX < 0) {
        m_goalX = layoutFor(line)->cursorToX(position - m_text->lineStart(line));
    }
    const int target = lineToRow(line) + rows;
    // Beyond the first row the cursor goes to the start of the text, beyond the last to its shown
    // end.
    if (target < 0) {
        return 0;
    }
    if (target >= rowCount()) {
        return documentEnd();
    }
    const int to = rowToLine(target);
    return m_text->lineStart(to) + layoutFor(to)->xToCursor(m_goalX);
}

// The word around position, as positions in the text. In "foo bar", column 5 is inside a word: the
// boundary before is 4 and the one after is 7, giving "bar". Column 4 is already where a word
// starts and is kept as the start.
std::pair<int, int> CodeView::wordAt(int position) const {
    const int line = m_text->lineAt(position);
    const int start = m_text->lineStart(line);
    const QString text = m_text->line(line).toString();
    const int column = position - start;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    finder.setPosition(column);
    int from = column;
    if (!(finder.isAtBoundary() && (finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem))) {
        from = std::max<qsizetype>(0, finder.toPreviousBoundary());
    }
    // The search backwards moved the finder, so it is put back before looking for the end.
    finder.setPosition(column);
    qsizetype to = finder.toNextBoundary();
    // No boundary follows the end of the line, so the word ends there; an empty line gives an
    // empty range.
    if (to < 0) {
        to = text.size();
    }
    return {start + from, start + int(to)};
}

// Selects by character, word or line, as the click count set m_unit. Without extend it starts a
// new selection and remembers that first unit; with extend it stretches from there.
void CodeView::selectByUnit(int position, bool extend) {
    if (m_unit == Unit::Character) {
        moveCursor(position, extend);
        return;
    }
    int from = position;
    int to = position;
    if (m_unit == Unit::Word) {
        std::tie(from, to) = wordAt(position);
    } else {
        const int line = m_text->lineAt(position);
        from = m_text->lineStart(line);
        const int next = nextShownLine(line);
        // A line is taken with its line break, and a fold's header with the lines folded under it.
        // The last line has no next one to reach and ends at its own end.
        to = next < m_text->lineCount() ? m_text->lineStart(next) : m_text->lineEnd(line);
    }
    if (!extend) {
        m_unitAnchorStart = from;
        m_unitAnchorEnd = to;
        setSelection(from, to, true);
    } else if (from < m_unitAnchorStart) {
        // Backwards, the anchor is the first unit's end, so that unit stays selected. Starting
        // from a word at 10 to 15, dragging to one at 2 to 6 selects from 15 back to 2; dragging
        // to one at 20 to 25 selects 10 to 25.
        setSelection(m_unitAnchorEnd, from, true);
    } else {
        setSelection(m_unitAnchorStart, std::max(to, m_unitAnchorEnd), true);
    }
}

// ---- keys ----

bool CodeView::handleMoveKey(QKeyEvent* event) {
    using Key = QKeySequence::StandardKey;
    struct Motion {
        Key move;
        Key select;
        int kind;
    };
    enum {
        Next,
        Previous,
        NextWord,
        PreviousWord,
        LineStart,
        LineEnd,
        Down,
        Up,
        PageDown,
        PageUp,
        Start,
        End
    };
    // Qt gives the platform's keys for each motion, with and without selecting. Line and block
    // motions share a kind, since lines do not wrap. A key added here also has to be added to
    // ownsKey(), or a window shortcut may take it first.
    static const Motion motions[] = {
        {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, Next},
        {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar, Previous},
        {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord, NextWord},
        {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord, PreviousWord},
        {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, LineStart},
        {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, LineEnd},
        {QKeySequence::MoveToStartOfBlock, QKeySequence::SelectStartOfBlock, LineStart},
        {QKeySequence::MoveToEndOfBlock, QKeySequence::SelectEndOfBlock, LineEnd},
        {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, Down},
        {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine, Up},
        {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage, PageDown},
        {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage, PageUp},
        {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument, Start},
        {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument, End},
    };
    if (event == QKeySequence::SelectAll) {
        selectAll();
        return true;
    }
    for (const Motion& motion : motions) {
        const bool extend = event->matches(motion.select);
        if (!extend && !event->matches(motion.move)) {
            continue;
        }
        // A plain step left or right with a selection only collapses it to that side; extending
        // always moves on from the cursor.
        const bool selected = selectionStart() != selectionEnd();
        // One row less than fit, so that a row of the old page stays in sight: a height of 400
        // with rows of 20 moves by 19. At least one row, however low the view.
        const int page = std::max(1, int(height() / m_lineHeight) - 1);
        int to = m_cursor;
        switch (motion.kind) {
        case Next:
            to = selected && !extend ? selectionEnd() : nextCharacter(m_cursor);
            break;
        case Previous:
            to = selected && !extend ? selectionStart() : previousCharacter(m_cursor);
            break;
        case NextWord:
            to = nextWord(m_cursor);
            break;
        case PreviousWord:
            to = previousWord(m_cursor);
            break;
        case LineStart:
            to = lineStartOf(m_cursor);
            break;
        case LineEnd:
            to = lineEndOf(m_cursor);
            break;
        case Down:
            to = verticalMove(m_cursor, 1);
            break;
        case Up:
            to = verticalMove(m_cursor, -1);
            break;
        case PageDown:
            to = verticalMove(m_cursor, page);
            break;
        case PageUp:
            to = verticalMove(m_cursor, -page);
            break;
        case Start:
            to = 0;
            break;
        case End:
            to = documentEnd();
            break;
        }
        const bool vertical = motion.kind == Down || motion.kind == Up || motion.kind == PageDown ||
                              motion.kind == PageUp;
        // Ends a run of vertical moves, so the next one aims from the cursor's new place.
        if (!vertical) {
            m_goalX = -1;
        }
        moveCursor(to, extend);
        return true;
    }
    return false;
}

// Returns whether the key was used; false lets it travel on. Copying is handled before the
// read-only check because it changes nothing.
bool CodeView::handleEditKey(QKeyEvent* event) {
    if (event == QKeySequence::Copy) {
        copy();
        return true;
    }
    if (m_readOnly) {
        return false;
    }
    const bool selected = selectionStart() != selectionEnd();
    const bool erasing =
        event == QKeySequence::Delete || event == QKeySequence::DeleteStartOfWord ||
        event == QKeySequence::DeleteEndOfWord || event == QKeySequence::DeleteEndOfLine ||
        event->key() == Qt::Key_Backspace;
    if (erasing && !selected) {
        unfoldNearCursor();
    }
    if (event == QKeySequence::Cut) {
        cut();
    } else if (event == QKeySequence::Paste) {
        paste();
    } else if (event == QKeySequence::Undo) {
        undo();
    } else if (event == QKeySequence::Redo) {
        redo();
    } else if (event == QKeySequence::Delete) {
        if (selected) {
            eraseSelection();
        } else {
            edit(m_cursor, nextCharacter(m_cursor), {}, CodeEditMerge::Erasing);
        }
    } else if (event->key() == Qt::Key_Backspace &&
               !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))) {
        if (selected) {
            eraseSelection();
        } else if (m_cursor > 0) {
            // One code point, not a whole cluster: an accent can go on its own.
            int from = m_cursor - 1;
            // A character outside the basic plane is stored as two units, and erasing one would
            // leave half of it behind; both go together. With the cursor at 1 the slice has one
            // unit, so exactly that one is erased.
            const QString text = m_text->slice(std::max(0, m_cursor - 2), m_cursor);
            if (text.size() == 2 && text[0].isHighSurrogate() && text[1].isLowSurrogate()) {
                from = m_cursor - 2;
            }
            edit(from, m_cursor, {}, CodeEditMerge::Erasing);
        }
    } else if (event == QKeySequence::DeleteStartOfWord) {
        if (selected) {
            eraseSelection();
        } else {
            // No merging, so each erased word is an undo step of its own, unlike a run of single
            // characters.
            edit(previousWord(m_cursor), m_cursor, {});
        }
    } else if (event == QKeySequence::DeleteEndOfWord) {
        if (selected) {
            eraseSelection();
        } else {
            edit(m_cursor, nextWord(m_cursor), {});
        }
    } else if (event == QKeySequence::DeleteEndOfLine) {
        edit(selected ? selectionStart() : m_cursor,
             selected ? selectionEnd() : lineEndOf(m_cursor), {});
    } else if (event == QKeySequence::InsertParagraphSeparator ||
               event == QKeySequence::InsertLineSeparator) {
        // A new line does not join the typing before it: undo takes it back separately.
        edit(selectionStart(), selectionEnd(), QStringLiteral("\n"));
    } else if (event->key() == Qt::Key_Tab && !(event->modifiers() & ~Qt::KeypadModifier)) {
        edit(selectionStart(), selectionEnd(), QStringLiteral("\t"), CodeEditMerge::Typing);
    } else if (isPrintable(event->text()) &&
               !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
        // Typing over a selection replaces it in the same edit, and consecutive characters may
        // join into one undo step.
        edit(selectionStart(), selectionEnd(), event->text(), CodeEditMerge::Typing);
    } else {
        return false;
    }
    return true;
}

// Whether keyPressEvent() would use this key, asked before shortcuts get it. The lists have to
// stay in step with handleMoveKey() and handleEditKey().
bool CodeView::ownsKey(QKeyEvent* event) const {
    static const QKeySequence::StandardKey edits[] = {
        QKeySequence::Cut,
        QKeySequence::Paste,
        QKeySequence::Undo,
        QKeySequence::Redo,
        QKeySequence::Delete,
        QKeySequence::DeleteStartOfWord,
        QKeySequence::DeleteEndOfWord,
        QKeySequence::DeleteEndOfLine,
        QKeySequence::InsertParagraphSeparator,
        QKeySequence::InsertLineSeparator,
    };
    static const QKeySequence::StandardKey moves[] = {
        QKeySequence::Copy,
        QKeySequence::SelectAll,
        QKeySequence::MoveToNextChar,
        QKeySequence::MoveToPreviousChar,
        QKeySequence::MoveToNextWord,
        QKeySequence::MoveToPreviousWord,
        QKeySequence::MoveToStartOfLine,
        QKeySequence::MoveToEndOfLine,
        QKeySequence::MoveToStartOfBlock,
        QKeySequence::MoveToEndOfBlock,
        QKeySequence::MoveToNextLine,
        QKeySequence::MoveToPreviousLine,
        QKeySequence::MoveToNextPage,
        QKeySequence::MoveToPreviousPage,
        QKeySequence::MoveToStartOfDocument,
        QKeySequence::MoveToEndOfDocument,
        QKeySequence::SelectNextChar,
        QKeySequence::SelectPreviousChar,
        QKeySequence::SelectNextWord,
        QKeySequence::SelectPreviousWord,
        QKeySequence::SelectStartOfLine,
        QKeySequence::SelectEndOfLine,
        QKeySequence::SelectStartOfBlock,
        QKeySequence::SelectEndOfBlock,
        QKeySequence::SelectNextLine,
        QKeySequence::SelectPreviousLine,
        QKeySequence::SelectNextPage,
        QKeySequence::SelectPreviousPage,
        QKeySequence::SelectStartOfDocument,
        QKeySequence::SelectEndOfDocument,
    };
    const auto matches = [&](QKeySequence::StandardKey key) { return event->matches(key); };
    if (std::any_of(std::begin(moves), std::end(moves), matches)) {
        return true;
    }
    // A read-only view claims just motions, Copy and Select All, leaving the editing keys to the
    // window's shortcuts.
    if (m_readOnly) {
        return false;
    }
    if (std::any_of(std::begin(edits), std::end(edits), matches)) {
        return true;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Tab) {
        return !(modifiers & ~Qt::ShiftModifier);
    }
    return isPrintable(event->text()) && !(modifiers & (Qt::ControlModifier | Qt::MetaModifier));
}

bool CodeView::event(QEvent* event) {
    // Keys the editor uses are its own, before any shortcut of the window.
    if (event->type() == QEvent::ShortcutOverride && ownsKey(static_cast<QKeyEvent*>(event))) {
        // Accepting the override makes Qt deliver the key as an ordinary key press instead of
        // triggering a shortcut.
        event->accept();
        return true;
    }
    return QQuickPaintedItem::event(event);
}

void CodeView::keyPressEvent(QKeyEvent* event) {
    if (handleMoveKey(event) || handleEditKey(event)) {
        event->accept();
        return;
    }
    // Lets the key go on to the parent items.
    event->ignore();
}

// ---- input methods ----

QVariant CodeView::inputMethodQuery(Qt::InputMethodQuery query) const {
    const int line = m_text->lineAt(m_cursor);
    const int start = m_text->lineStart(line);
    const int end = m_text->lineEnd(line);
    switch (query) {
    case Qt::ImEnabled:
        return !m_readOnly;
    case Qt::ImHints:
        return int(Qt::ImhMultiLine);
    case Qt::ImReadOnly:
        return m_readOnly;
    case Qt::ImFont:
        return m_font;
    case Qt::ImCursorRectangle:
        return cursorRectangle();
    case Qt::ImAnchorRectangle:
        return positionToRectangle(m_anchor);
    case Qt::ImCursorPosition:
        return m_cursor - start;
    case Qt::ImAnchorPosition:
        // An anchor on another line is drawn to the nearer end of this one: for a line from 100 to
        // 120, an anchor at 50 gives 0 and one at 300 gives 20.
        return std::clamp(m_anchor, start, end) - start;
    case Qt::ImAbsolutePosition:
        return m_cursor;
    case Qt::ImSurroundingText:
        return m_text->line(line).toString();
    case Qt::ImTextBeforeCursor:
        return m_text->slice(start, m_cursor);
    case Qt::ImTextAfterCursor:
        return m_text->slice(m_cursor, end);
    case Qt::ImCurrentSelection:
        return selectedText();
    default:
        return QQuickPaintedItem::inputMethodQuery(query);
    }
}

// One event can carry finished text, text still being composed, or both. The finished part is put
// into the document first; the composed part is only kept for display.
void CodeView::inputMethodEvent(QInputMethodEvent* event) {
    if (m_readOnly) {
        event->ignore();
        return;
    }
    int from = selectionStart();
    int to = selectionEnd();
    if (event->replacementLength() > 0 || event->replacementStart() != 0) {
        // The range to replace is given relative to the cursor: with the cursor at 20, a start of
        // -3 and a length of 3 it is 17 to 20. It then stands in for the selection.
        from = std::clamp(m_cursor + event->replacementStart(), 0, m_text->length());
        to = std::clamp(from + event->replacementLength(), from, m_text->length());
    }
    const QString commit = event->commitString();
    // Even with nothing committed, a selected or named range is removed, so that the text being
    // composed takes its place.
    if (!commit.isEmpty() || from != to) {
        edit(from, to, commit, commit.size() == 1 ? CodeEditMerge::Typing : CodeEditMerge::None);
    }
    m_preedit = event->preeditString();
    // The composition's end, unless a cursor attribute below says otherwise.
    m_preeditCursor = int(m_preedit.size());
    m_preeditFormats.clear();
    // Looked up after the edit, which may have moved the cursor to another line.
    const int lineStart = lineStartOf(m_cursor);
    for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
        if (attribute.type == QInputMethodEvent::TextFormat) {
            const QTextCharFormat format =
                qvariant_cast<QTextFormat>(attribute.value).toCharFormat();
            if (format.isValid()) {
                m_preeditFormats.append({attribute.start, attribute.length, format});
            }
        } else if (attribute.type == QInputMethodEvent::Cursor) {
            m_preeditCursor = attribute.start;
        } else if (attribute.type == QInputMethodEvent::Selection && m_preedit.isEmpty()) {
            // These offsets are columns of the cursor's line, matching the surrounding text that
            // inputMethodQuery() hands out.
            setSelection(lineStart + attribute.start,
                         lineStart + attribute.start + attribute.length, false);
        }
    }
    // The composed text, its formats or its place may differ now, even when the document was not
    // edited.
    m_preeditLayout.reset();
    emit cursorRectangleChanged();
    update();
    event->accept();
}

// ---- mouse ----

void CodeView::mousePressEvent(QMouseEvent* event) {
    const int position = positionAt(event->position().x(), event->position().y());
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (event->button() == Qt::MiddleButton) {
        if (m_readOnly || !clipboard->supportsSelection()) {
            event->ignore();
            return;
        }
        // Middle click inserts the system's selection at the pointer, not at the cursor, and
        // leaves the ordinary clipboard out of it.
        edit(position, position, clipboard->text(QClipboard::Selection));
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    forceActiveFocus(Qt::MouseFocusReason);
    m_touchPress = event->pointingDevice() &&
                   event->pointingDevice()->type() == QInputDevice::DeviceType::TouchScreen;
    m_dragPoint = event->position();
    event->accept();
    // m_pressed stays unset, so mouseMoveEvent() ignores the movement and an item around the view
    // is free to scroll by it.
    if (m_touchPress) {
        // A touch flicks; a tap places the cursor when it ends.
        return;
    }
    const QStyleHints* hints = QGuiApplication::styleHints();
    const bool again =
        m_lastClick.isValid() && m_lastClick.elapsed() < hints->mouseDoubleClickInterval() &&
        (event->position() - m_lastClickPoint).manhattanLength() < hints->startDragDistance();
    // Presses close in time and place count 1, 2, 3 and then 1 again: character, word, line, and
    // back to character.
    m_clicks = again ? m_clicks % 3 + 1 : 1;
    m_lastClick.start();
    m_lastClickPoint = event->position();
    m_pressed = true;
    // Keeps a scrolling item around the view from taking over the drag that selects.
    setKeepMouseGrab(true);
    m_unit = m_clicks == 1 ? Unit::Character : m_clicks == 2 ? Unit::Word : Unit::Line;
    m_goalX = -1;
    // Shift extends from the existing anchor on a single click only; a double or triple click
    // starts from the unit under the pointer.
    selectByUnit(position, m_unit == Unit::Character && (event->modifiers() & Qt::ShiftModifier));
}

void CodeView::mouseMoveEvent(QMouseEvent* event) {
    if (!m_pressed) {
        event->ignore();
        return;
    }
    m_dragPoint = event->position();
    selectByUnit(positionAt(m_dragPoint.x(), m_dragPoint.y()), true);
    const bool outside = !boundingRect().contains(m_dragPoint);
    // The timer runs on while the pointer rests outside, when no more move events come, and is not
    // restarted by each move.
    if (outside && !m_autoScroll.isActive()) {
        m_autoScroll.start();
    } else if (!outside) {
        m_autoScroll.stop();
    }
    event->accept();
}

void CodeView::autoScroll() {
    if (!m_pressed) {
        m_autoScroll.stop();
        return;
    }
    // Selects up to the same point again. Once the last reveal request has scrolled the content,
    // that point lies over text further on, so the selection grows with each tick.
    selectByUnit(positionAt(m_dragPoint.x(), m_dragPoint.y()), true);
}

void CodeView::mouseReleaseEvent(QMouseEvent* event) {
    if (m_touchPress) {
        m_touchPress = false;
        // A tap ends here and places the cursor. If a flick took the touch away,
        // mouseUngrabEvent() has cleared m_touchPress and the cursor stays.
        moveCursor(positionAt(event->position().x(), event->position().y()), false);
    }
    if (m_pressed) {
        m_pressed = false;
        m_autoScroll.stop();
        setKeepMouseGrab(false);
        // Done once, when the drag ends, instead of at each step of it.
        copyToSelectionClipboard();
    }
    event->accept();
}

void CodeView::mouseDoubleClickEvent(QMouseEvent* event) {
    // Counted by the presses.
    event->accept();
}

// The press was taken away and no release will follow, so the drag state is cleared here. What was
// selected so far stays selected.
void CodeView::mouseUngrabEvent() {
    m_pressed = false;
    m_touchPress = false;
    m_autoScroll.stop();
    setKeepMouseGrab(false);
}

void CodeView::copyToSelectionClipboard() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Only some platforms have this second clipboard, and an empty selection leaves its content as
    // it was.
    if (clipboard->supportsSelection() && selectionStart() < selectionEnd()) {
        clipboard->setText(selectedText(), QClipboard::Selection);
    }
}

// ---- focus and size ----

void CodeView::focusInEvent(QFocusEvent* event) {
    QQuickPaintedItem::focusInEvent(event);
    emit cursorRectangleChanged();
}

void CodeView::focusOutEvent(QFocusEvent* event) {
    QQuickPaintedItem::focusOutEvent(event);
    emit cursorRectangleChanged();
}

void CodeView::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // Moving the item leaves the same rows in view; a new size alone changes them.
    if (newGeometry.size() != oldGeometry.size()) {
        updateView();
        update();
    }
}

} // namespace app::kit
