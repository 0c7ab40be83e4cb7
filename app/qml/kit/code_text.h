#pragma once

// The code editor's text: a list of lines, edits with their undo history, and the whole text on
// demand. Nothing here lays out or draws; CodeView shows the lines in view. A text is loaded in one
// pass that only finds its line breaks: each line is a place in the loaded string (which a caller
// usually still holds, so a loaded text costs no copy), and an edit keeps the string of the lines
// it made. A line costs two numbers and its start, no string object of its own: a profile of
// hundreds of thousands of lines holds little beside its characters.

#include <QObject>
#include <QString>
#include <QStringView>
#include <QtQml/qqmlregistration.h>
#include <vector>

namespace app::kit {

// One edit, as the text's observers hear of it. Lines are counted before the edit.
struct CodeTextChange {
    int position = 0;
    int removed = 0;
    int added = 0;
    // The line the edit starts in, and the line breaks it removed and added.
    int firstLine = 0;
    int removedLines = 0;
    int addedLines = 0;
    // The edited range as lines of the old text: [firstLine, firstLine + removedLines].
    int lastOldLine() const { return firstLine + removedLines; }
    int lastNewLine() const { return firstLine + addedLines; }
    int lineDelta() const { return addedLines - removedLines; }
};

// What keeps state per line (colouring, folds): told of each change before the text's signals go
// out, in the order the observers were added, so that a view redrawing on the signal reads them
// up to date.
class CodeTextObserver {
public:
    virtual ~CodeTextObserver() = default;
    virtual void codeTextReset() = 0;
    virtual void codeTextChanged(const CodeTextChange& change) = 0;
};

// How an edit joins the one before it in the undo history.
enum class CodeEditMerge {
    None,
    // A typed character after the one before.
    Typing,
    // Backspace or Delete next to the one before.
    Erasing,
};

// Where a text's lines start and its longest line: all a load works out. Pure, so that a long
// text's can be found on a worker thread.
struct CodeLineScan {
    std::vector<int> starts;
    int longest = 0;

    static CodeLineScan of(QStringView text);
};

class CodeText : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("CodeView's text")

public:
    explicit CodeText(QObject* parent = nullptr);
    ~CodeText() override;

    // Replaces the whole text without history: a text loaded, not edited.
    void setText(const QString& text);
    // The same with the scan of this very text, found beforehand.
    void setText(const QString& text, CodeLineScan scan);
    // The whole text; kept until the next edit.
    QString text() const;
    int length() const { return m_length; }
    int lineCount() const { return int(m_refs.size()); }
    QStringView line(int index) const;
    // The same as a string over the kept characters (no copy), valid until the next edit.
    QString lineText(int index) const;
    int lineStart(int index) const { return m_starts[size_t(index)]; }
    int lineLength(int index) const {
        const size_t next = size_t(index) + 1;
        return (next < m_starts.size() ? m_starts[next] - 1 : m_length) - m_starts[size_t(index)];
    }
    int lineEnd(int index) const { return lineStart(index) + lineLength(index); }
    // The line holding position (a line break belongs to the line it ends).
    int lineAt(int position) const;
    // Whether this is the same text as text.
    bool equals(const QString& text) const;
    // The characters of [from, to), line breaks as "\n".
    QString slice(int from, int to) const;
    // The most characters on one line.
    int longestLine() const { return m_longest; }

    // Replaces [from, to) with text, as one step of the undo history (or part of the step before,
    // by merge). Positions are clamped to the text.
    void replace(int from, int to, const QString& text, CodeEditMerge merge = CodeEditMerge::None);
    bool canUndo() const { return m_undone < int(m_history.size()); }
    bool canRedo() const { return m_undone > 0; }
    // Undoes or redoes one step; the position a cursor goes to (after the text it brought back),
    // or -1 when there was none.
    int undo();
    int redo();
    // Ends the current step: the next edit starts a new one even if it could merge.
    void closeStep() { m_mergeable = false; }
    void clearHistory();

    // What the text keeps beside its characters (the lines' places and the strings' records), in
    // bytes; and how many strings the lines view into. Tests read them.
    qsizetype indexBytes() const;
    int keptStrings() const { return int(m_buffers.size() - m_freeBuffers.size()); }

    void addObserver(CodeTextObserver* observer);
    void removeObserver(CodeTextObserver* observer);

signals:
    // After setText.
    void reset();
    // After each edit, once the observers know of it.
    void changed(const app::kit::CodeTextChange& change);
    void historyChanged();

private:
    struct Step {
        int position = 0;
        QString removed;
        QString added;
        CodeEditMerge merge = CodeEditMerge::None;
    };

    // A line: where its characters are in which kept string (-1: none, an empty line). Its
    // length follows from the next line's start.
    struct LineRef {
        int buffer = -1;
        int offset = 0;
    };
    // A string lines view into, and how many do.
    struct Buffer {
        QString text;
        int uses = 0;
    };

    // Replaces without touching the history.
    void apply(int from, int to, const QString& text);
    // Keeps text for its lines and appends them to refs, with their lengths to lengths.
    void splitInto(const QString& text, std::vector<LineRef>& refs, std::vector<int>& lengths);
    // Lines [first, last] no longer view into their strings.
    void release(int first, int last);

    std::vector<Buffer> m_buffers;
    // Slots of m_buffers no line uses.
    std::vector<int> m_freeBuffers;
    std::vector<LineRef> m_refs;
    std::vector<int> m_starts;
    int m_length = 0;
    int m_longest = 0;
    mutable QString m_whole;
    mutable bool m_wholeValid = true;

    std::vector<Step> m_history;
    // Steps undone, counted from the end of the history.
    int m_undone = 0;
    bool m_mergeable = false;
    std::vector<CodeTextObserver*> m_observers;
};

} // namespace app::kit
