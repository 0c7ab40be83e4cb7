#pragma once

// Code folding for the code editor: a folded region's lines stay in the text and are only left
// out of the view, which shows rows (the lines not folded away). Folding is a view state: it is
// no edit and never joins the undo history; an edit that reaches a folded region's lines (its
// header included) unfolds it.

#include "kit/code_highlighter.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqml.h>
#include <functional>
#include <vector>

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

// The folds of a text. Rows are what the view shows; lines and numbers are the whole text's.
class CodeFolding : public QObject, public CodeTextObserver {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("CodeDocument's folding")
    // Changes with every edit and every fold: the gutter reads its rows again.
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)
    Q_PROPERTY(int foldCount READ foldCount NOTIFY revisionChanged)
    // The whole text's line count.
    Q_PROPERTY(int lineCount READ lineCount NOTIFY revisionChanged)

public:
    explicit CodeFolding(QObject* parent = nullptr);
    ~CodeFolding() override;

    void setText(CodeText* text);
    CodeText* text() const { return m_text; }
    // "yaml", "javascript", "json"; anything else folds nothing.
    void setLanguage(const QString& language);

    int revision() const { return m_revision; }
    int foldCount() const { return int(m_folds.size()); }
    int lineCount() const { return m_text ? m_text->lineCount() : 0; }

    // The rows shown, and how rows and lines map onto each other; a folded line's row is its
    // header's.
    int rowCount() const;
    int rowToLine(int row) const;
    int lineToRow(int line) const;
    // The next line shown after line (lineCount() past the last).
    int nextShownLine(int line) const;
    // The line shown before line (-1 before the first).
    int previousShownLine(int line) const;
    bool isHidden(int line) const;

    // 0: row opens nothing; 1: it opens a region; 2: it is a folded region's header.
    Q_INVOKABLE int marker(int row);
    // The 0-based line of the whole text shown as row.
    Q_INVOKABLE int lineNumber(int row) const { return rowToLine(row); }
    // Folds the region row opens, or unfolds it when folded; false when it opens none.
    Q_INVOKABLE bool toggle(int row);
    Q_INVOKABLE void unfoldAll();
    // Unfolds the folds whose lines (header and folded ones, line breaks included) meet text
    // positions [from, to]: an edit there would change them. True when one was.
    Q_INVOKABLE bool unfoldTouching(int from, int to);
    // Forgets the folds.
    Q_INVOKABLE void clear();

signals:
    void revisionChanged();
    // After a fold, an unfold or clear(): the rows changed, the text did not.
    void foldsChanged();

private:
    // Lines (header, last] are folded away.
    struct Fold {
        int header = 0;
        int last = 0;
    };

    void codeTextReset() override;
    void codeTextChanged(const CodeTextChange& change) override;
    void bump();
    int foldEnd(int line);
    // The fold headed by line, or none.
    const Fold* foldAt(int line) const;
    const std::vector<CodeFoldRegion>& braceRegions();

    QPointer<CodeText> m_text;
    CodeLanguage m_language = CodeLanguage::Yaml;
    bool m_enabled = false;
    // By header, none inside another.
    std::vector<Fold> m_folds;
    int m_hiddenLines = 0;
    int m_revision = 0;
    // The brace regions of the text at m_regionsRevision.
    std::vector<CodeFoldRegion> m_regions;
    int m_regionsRevision = -1;
};

} // namespace app::kit
