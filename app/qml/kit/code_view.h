#pragma once

// The code editor's text area. It draws the rows of its CodeText that lie in view and nothing
// else: each row is one line laid out on its own (no wrapping) at a fixed height, so that where a
// row sits and what is under a point follow from arithmetic, and a text of a million lines costs
// what a text of a screenful does. Lines are laid out and coloured when they come into view and
// forgotten when they leave it. Qt's TextArea lays out every line whenever the text or its width
// changes (seconds for a large profile); this view never does.
//
// It is placed inside a Flickable's content at the flickable's contentX/contentY, with scrollX and
// scrollY bound to them and the flickable's content sized from contentWidth/contentHeight: it
// stays over the viewport and shows what scrolls there. Positions are character offsets into the
// text, line breaks included; rectangles are in the view's own coordinates unless said otherwise.

#include "kit/code_line_layout.h"
#include "kit/code_text.h"

#include <QColor>
#include <QElapsedTimer>
#include <QFont>
#include <QFutureWatcher>
#include <QInputMethodEvent>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QTextLayout>
#include <QTextOption>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <unordered_map>

namespace app::kit {

class CodeFolding;
class CodeHighlighter;

class CodeView : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // The whole text; setting it loads a text (no history, the cursor at the top).
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    // A long text given to loadText is still being read: its lines are found on a worker.
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(int length READ length NOTIFY textChanged)
    Q_PROPERTY(app::kit::CodeText* codeText READ codeText CONSTANT)
    // The rows shown: the lines not folded away.
    Q_PROPERTY(int lineCount READ lineCount NOTIFY lineCountChanged)
    Q_PROPERTY(qreal lineHeight READ lineHeight NOTIFY lineHeightChanged)
    // The rows' size, without the padding.
    Q_PROPERTY(qreal contentWidth READ contentWidth NOTIFY contentSizeChanged)
    Q_PROPERTY(qreal contentHeight READ contentHeight NOTIFY contentSizeChanged)
    Q_PROPERTY(qreal scrollX READ scrollX WRITE setScrollX NOTIFY scrollChanged)
    Q_PROPERTY(qreal scrollY READ scrollY WRITE setScrollY NOTIFY scrollChanged)
    Q_PROPERTY(qreal leftPadding READ leftPadding WRITE setLeftPadding NOTIFY paddingChanged)
    Q_PROPERTY(qreal rightPadding READ rightPadding WRITE setRightPadding NOTIFY paddingChanged)
    Q_PROPERTY(qreal topPadding READ topPadding WRITE setTopPadding NOTIFY paddingChanged)
    Q_PROPERTY(qreal bottomPadding READ bottomPadding WRITE setBottomPadding NOTIFY paddingChanged)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY fontChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorsChanged)
    Q_PROPERTY(
        QColor selectionColor READ selectionColor WRITE setSelectionColor NOTIFY colorsChanged)
    Q_PROPERTY(QColor selectedTextColor READ selectedTextColor WRITE setSelectedTextColor NOTIFY
                   colorsChanged)
    Q_PROPERTY(bool readOnly READ readOnly WRITE setReadOnly NOTIFY readOnlyChanged)
    Q_PROPERTY(
        int cursorPosition READ cursorPosition WRITE setCursorPosition NOTIFY cursorPositionChanged)
    Q_PROPERTY(int selectionStart READ selectionStart NOTIFY selectionStartChanged)
    Q_PROPERTY(int selectionEnd READ selectionEnd NOTIFY selectionEndChanged)
    Q_PROPERTY(QString selectedText READ selectedText NOTIFY selectedTextChanged)
    Q_PROPERTY(QRectF cursorRectangle READ cursorRectangle NOTIFY cursorRectangleChanged)
    // The row the cursor is on.
    Q_PROPERTY(int cursorRow READ cursorRow NOTIFY cursorRectangleChanged)
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY canUndoChanged)
    Q_PROPERTY(bool canRedo READ canRedo NOTIFY canRedoChanged)

public:
    explicit CodeView(QQuickItem* parent = nullptr);
    ~CodeView() override;

    QString text() const { return m_text->text(); }
    void setText(const QString& text);
    bool loading() const { return m_loading; }
    // Loads text as setting it does, but a long text's lines are found on a worker first (loading
    // meanwhile, the text before it still shown), so that a text arriving while the page is up
    // does not hold the window. A later load or text replaces it.
    Q_INVOKABLE void loadText(const QString& text);
    int length() const { return m_text->length(); }
    CodeText* codeText() const { return m_text; }
    int lineCount() const { return rowCount(); }
    qreal lineHeight() const { return m_lineHeight; }
    qreal contentWidth() const { return m_contentWidth; }
    qreal contentHeight() const { return rowCount() * m_lineHeight; }
    qreal scrollX() const { return m_scrollX; }
    void setScrollX(qreal x);
    qreal scrollY() const { return m_scrollY; }
    void setScrollY(qreal y);
    qreal leftPadding() const { return m_leftPadding; }
    void setLeftPadding(qreal padding);
    qreal rightPadding() const { return m_rightPadding; }
    void setRightPadding(qreal padding);
    qreal topPadding() const { return m_topPadding; }
    void setTopPadding(qreal padding);
    qreal bottomPadding() const { return m_bottomPadding; }
    void setBottomPadding(qreal padding);
    QFont font() const { return m_font; }
    void setFont(const QFont& font);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    QColor selectionColor() const { return m_selectionColor; }
    void setSelectionColor(const QColor& color);
    QColor selectedTextColor() const { return m_selectedTextColor; }
    void setSelectedTextColor(const QColor& color);
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);
    int cursorPosition() const { return m_cursor; }
    // Moves the cursor there (no selection) and into view; a folded place is unfolded.
    void setCursorPosition(int position);
    int selectionStart() const { return std::min(m_cursor, m_anchor); }
    int selectionEnd() const { return std::max(m_cursor, m_anchor); }
    QString selectedText() const { return m_text->slice(selectionStart(), selectionEnd()); }
    QRectF cursorRectangle() const { return positionToRectangle(m_cursor); }
    int cursorRow() const;
    bool canUndo() const { return !m_readOnly && m_text->canUndo(); }
    bool canRedo() const { return !m_readOnly && m_text->canRedo(); }

    // What colours and folds the rows; either may be null.
    void setDecorations(CodeHighlighter* highlighter, CodeFolding* folding);

    // Selects [start, end) with the cursor at end, and shows it.
    Q_INVOKABLE void select(int start, int end);
    Q_INVOKABLE void selectAll();
    Q_INVOKABLE void deselect();
    Q_INVOKABLE void copy();
    Q_INVOKABLE void cut();
    Q_INVOKABLE void paste();
    Q_INVOKABLE void undo();
    Q_INVOKABLE void redo();
    // Edits as a user's would, one step of the history each; none when read-only.
    Q_INVOKABLE void insert(int position, const QString& text);
    Q_INVOKABLE void remove(int start, int end);
    Q_INVOKABLE QString getText(int start, int end) const { return m_text->slice(start, end); }
    // Whether the text is text, without making a whole copy of the text to compare.
    Q_INVOKABLE bool textEquals(const QString& text) const { return m_text->equals(text); }
    // The cursor's rectangle at position, and the position under a point.
    Q_INVOKABLE QRectF positionToRectangle(int position) const;
    Q_INVOKABLE int positionAt(qreal x, qreal y) const;
    // How many lines are laid out now (in part at least): the rows in view and some around them,
    // however long the text; and whether the last frame drew every row in view whole (a frame
    // lays out for a few milliseconds at most, and the next ones go on). Tests and the benchmark
    // read them.
    Q_INVOKABLE int laidOutLineCount() const;
    Q_INVOKABLE bool drawnWhole() const { return m_drawnWhole; }

    void paint(QPainter* painter) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

signals:
    void textChanged();
    void loadingChanged();
    void lineCountChanged();
    void lineHeightChanged();
    void contentSizeChanged();
    void scrollChanged();
    void paddingChanged();
    void fontChanged();
    void colorsChanged();
    void readOnlyChanged();
    void cursorPositionChanged();
    void selectionStartChanged();
    void selectionEndChanged();
    void selectedTextChanged();
    void cursorRectangleChanged();
    void canUndoChanged();
    void canRedoChanged();
    // The user moved the cursor or edited: scroll so that rect (in the content's coordinates,
    // padding included) shows.
    void revealRequested(QRectF rect);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseUngrabEvent() override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    enum class Unit { Character, Word, Line };

    void setLoading(bool loading);
    void onLinesScanned();

    // Rows through the folding (one row per line without it).
    int rowCount() const;
    int rowToLine(int row) const;
    int lineToRow(int line) const;
    int nextShownLine(int line) const;
    int previousShownLine(int line) const;
    bool isHidden(int line) const;

    // The line's layout, from the cache or made now (its pieces are laid out when asked); the
    // cursor's line while an input method composes shows its pre-edit text.
    CodeLineLayout* layoutFor(int line) const;
    CodeLineLayout* shownLayout(int line) const;
    // The rows in view, [first, last] (last < first when none).
    std::pair<int, int> visibleRows() const;
    // The content is at least as wide as a line seen this wide.
    void noteWidth(qreal width) const;
    void forgetLayouts(int fromLine, int toLine);
    void forgetAllLayouts();
    void trimLayouts(int firstLine, int lastLine) const;
    void updateMetrics();
    void updateGeometry();
    void updateView();

    // The cursor moves to position; with keepAnchor the selection grows to it.
    void moveCursor(int position, bool keepAnchor, bool reveal = true);
    void setSelection(int anchor, int cursor, bool reveal);
    void emitSelectionChanges(int oldStart, int oldEnd, int oldCursor);
    void revealCursor();
    // A position in a folded region opens its fold.
    void unfoldAt(int from, int to);
    // Replaces [from, to) as the user's edit; the cursor goes after the new text.
    void edit(int from, int to, const QString& text, CodeEditMerge merge = CodeEditMerge::None);
    void eraseSelection();
    // Before a key erases next to the cursor: the folds there open, so that the erased characters
    // are the ones the user then sees.
    void unfoldNearCursor();

    // Cursor motions; each gives the position moved to.
    int nextCharacter(int position) const;
    int previousCharacter(int position) const;
    int nextWord(int position) const;
    int previousWord(int position) const;
    int verticalMove(int position, int rows);
    int lineStartOf(int position) const;
    int lineEndOf(int position) const;
    int documentEnd() const;
    // Whether a key is the editor's to handle, before the window's shortcuts.
    bool ownsKey(QKeyEvent* event) const;
    bool handleMoveKey(QKeyEvent* event);
    bool handleEditKey(QKeyEvent* event);
    // [start, end) of the word at position.
    std::pair<int, int> wordAt(int position) const;
    void selectByUnit(int position, bool extend);
    void copyToSelectionClipboard();
    void autoScroll();

    // Positions in the content's coordinates (padding included).
    QPointF contentPoint(int position) const;

    void onTextReset();
    void onTextChanged(const CodeTextChange& change);
    void onFoldsChanged();
    void onLinesColoured(int first, int last);

    CodeText* m_text = nullptr;
    QPointer<CodeHighlighter> m_highlighter;
    QPointer<CodeFolding> m_folding;
    // The text whose lines a worker is finding, and which load it is (a later one or a text set
    // meanwhile makes its answer old).
    QFutureWatcher<CodeLineScan> m_scanWatcher;
    QString m_scanned;
    int m_loads = 0;
    int m_scanning = 0;
    bool m_loading = false;
    QMetaObject::Connection m_highlighterConnection;
    QMetaObject::Connection m_foldingConnection;

    QFont m_font;
    QTextOption m_option;
    qreal m_lineHeight = 16;
    qreal m_ascent = 12;
    qreal m_charWidth = 8;
    QColor m_color = Qt::black;
    QColor m_selectionColor = QColor(0xd0, 0xe0, 0xff);
    QColor m_selectedTextColor = Qt::black;
    qreal m_scrollX = 0;
    qreal m_scrollY = 0;
    qreal m_leftPadding = 0;
    qreal m_rightPadding = 0;
    qreal m_topPadding = 0;
    qreal m_bottomPadding = 0;
    bool m_readOnly = false;

    int m_cursor = 0;
    int m_anchor = 0;
    // The x a run of Up and Down keys keeps to (< 0: the cursor's own).
    qreal m_goalX = -1;
    QString m_preedit;
    int m_preeditCursor = 0;
    QList<QTextLayout::FormatRange> m_preeditFormats;

    // The last values told, so that a change signal goes out only on a change.
    int m_shownRows = 1;
    qreal m_contentWidth = 0;
    qreal m_shownContentHeight = 0;

    // Laid-out lines by line number, around the view.
    mutable std::unordered_map<int, std::unique_ptr<CodeLineLayout>> m_layouts;
    mutable std::unique_ptr<CodeLineLayout> m_preeditLayout;
    mutable CodeAdvances m_advances;
    mutable qreal m_widestLine = 0;
    bool m_drawnWhole = true;

    // Mouse selection.
    bool m_pressed = false;
    Unit m_unit = Unit::Character;
    int m_unitAnchorStart = 0;
    int m_unitAnchorEnd = 0;
    int m_clicks = 0;
    QElapsedTimer m_lastClick;
    QPointF m_lastClickPoint;
    QPointF m_dragPoint;
    QTimer m_autoScroll;
    bool m_touchPress = false;
};

} // namespace app::kit
