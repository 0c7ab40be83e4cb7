#pragma once

// Code folding for the code editor. Qt Quick's TextEdit (Qt 6.4) does not honour
// QTextBlock::setVisible(false): its document layout gives a hidden line no height, but the text
// item keeps its old size and, when it draws such a line again, reads a line of a layout that has
// none and crashes. So a folded region's lines leave the TextArea's document and are kept here,
// after their header line; text() gives the whole text back. Folding is a view state: it never
// joins the undo history (a fold or unfold starts a new one, so that undo cannot bring back lines
// that are kept here as well), and an edit that reaches a folded header unfolds it first.

#include "kit/code_highlighter.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTextCursor>
#include <QtQml/qqml.h>
#include <functional>
#include <vector>

class QTextDocument;

namespace app::kit {

// A region that line start opens; lines (start, end] fold away (0-based).
struct CodeFoldRegion {
    int start = 0;
    int end = 0;
    bool operator==(const CodeFoldRegion&) const = default;
};

// The text of line i of a text of count lines.
using CodeLineSource = std::function<QString(int)>;

// The last line of the region line opens, or -1 when it opens none. YAML by indentation (a
// sequence's dashes under a key may sit at the key's own indentation; blank and comment lines do
// not end a region, nor trail one); JavaScript and JSON by braces and brackets outside strings
// and comments, the closing line staying in view. lookahead bounds how far YAML looks for the
// line's first child (<= 0: no bound).
int yamlFoldEnd(const CodeLineSource& line, int count, int start, int lookahead = 0);
// Every region of a text, by its first line.
std::vector<CodeFoldRegion> codeFoldRegions(const QStringList& lines, CodeLanguage language);

// The folds of a TextArea's document. Lines here are the document's ("view lines"); numbers the
// whole text's.
class CodeFolding : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("CodeDocument's folding")
    // Changes with every edit and every fold: the gutter reads its lines again.
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)
    Q_PROPERTY(int foldCount READ foldCount NOTIFY revisionChanged)
    // The whole text's line count.
    Q_PROPERTY(int lineCount READ lineCount NOTIFY revisionChanged)
    Q_PROPERTY(QObject* editor READ editor WRITE setEditor NOTIFY editorChanged)

public:
    explicit CodeFolding(QObject* parent = nullptr);

    void setTextDocument(QTextDocument* text);
    // "yaml", "javascript", "json"; anything else folds nothing.
    void setLanguage(const QString& language);
    // The TextArea, whose selection an unfold keeps in place.
    QObject* editor() const { return m_editor; }
    void setEditor(QObject* editor);

    int revision() const { return m_revision; }
    int foldCount() const { return int(m_folds.size()); }
    int lineCount() const;

    // 0: view line opens nothing; 1: it opens a region; 2: it is a folded region's header.
    Q_INVOKABLE int marker(int viewLine);
    // The 0-based line of the whole text shown as view line.
    Q_INVOKABLE int lineNumber(int viewLine) const;
    // Folds the region view line opens, or unfolds it when folded; false when it opens none.
    Q_INVOKABLE bool toggle(int viewLine);
    Q_INVOKABLE void unfoldAll();
    // Unfolds the folds whose header lines (their line break included) meet document positions
    // [from, to]: an edit there would change them, or join the next line in view to them ahead
    // of their folded lines. True when one was.
    Q_INVOKABLE bool unfoldTouching(int from, int to);
    // Whether a key press leaves the text as it is (it moves, searches, selects or saves), so a
    // fold it reaches need not open.
    Q_INVOKABLE static bool keyLeavesText(int key, int modifiers);
    // Forgets the folds: the caller replaces the whole text.
    Q_INVOKABLE void clear();
    // The whole text, folded lines included.
    Q_INVOKABLE QString text() const;

signals:
    void revisionChanged();
    void editorChanged();
    // After a fold, an unfold or clear(): the whole text is what it was.
    void foldsChanged();

private:
    struct Fold {
        // At the start of the header line; follows the edits before it.
        QTextCursor anchor;
        // The folded lines, joined by line feeds.
        QString lines;
        int count = 0;
        // An edit reached the header without unfolding it first (undo, an input method).
        bool broken = false;
    };

    void onContentsChange(int position, int removed, int added);
    void bump();
    int foldEnd(int viewLine);
    int headerLine(const Fold& fold) const;
    // Puts the fold's lines back under its header; keeps the editor's selection in place.
    void unfold(size_t index);
    const std::vector<CodeFoldRegion>& braceRegions();
    void unfoldBroken();

    QPointer<QTextDocument> m_text;
    QPointer<QObject> m_editor;
    CodeLanguage m_language = CodeLanguage::Yaml;
    bool m_enabled = false;
    std::vector<Fold> m_folds;
    bool m_editing = false;
    bool m_checkPending = false;
    int m_revision = 0;
    // The brace regions of the text at m_regionsRevision.
    std::vector<CodeFoldRegion> m_regions;
    int m_regionsRevision = -1;
};

} // namespace app::kit
