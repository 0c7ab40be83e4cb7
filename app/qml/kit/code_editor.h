#pragma once

// The C++ side of the code editor (EditorPage): the colouring, folding and whole-text edits of
// its CodeView, its search, and the rules of its menus and import dialog.

#include "kit/code_folding.h"
#include "kit/code_highlighter.h"
#include "kit/code_view.h"

#include <QCoroTask>
#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqml.h>
#include <functional>
#include <optional>
#include <vector>

namespace app::kit {

// A CodeView's text as code: coloured by language ("yaml", "javascript" or "json"; anything else
// leaves it plain), folded, replaced as a whole by imports.
class CodeDocument : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(app::kit::CodeView* view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY languageChanged)
    Q_PROPERTY(bool importing READ importing NOTIFY importingChanged)
    // Atom One Dark's colours instead of Light's.
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY darkChanged)
    // While the lines' colouring states are still being worked out.
    Q_PROPERTY(bool colouring READ colouring NOTIFY colouringChanged)
    // The folds of the text, by the language's rules.
    Q_PROPERTY(app::kit::CodeFolding* folding READ folding CONSTANT)

public:
    explicit CodeDocument(QObject* parent = nullptr);
    ~CodeDocument() override;

    CodeView* view() const { return m_view; }
    void setView(CodeView* view);
    // The text itself, for a caller without a view.
    void setText(CodeText* text);
    QString language() const { return m_language; }
    void setLanguage(const QString& language);
    bool importing() const { return m_importing > 0; }
    bool dark() const { return m_dark; }
    void setDark(bool dark);
    bool colouring() const;
    CodeFolding* folding() const { return m_folding; }
    CodeHighlighter* highlighter() const { return m_highlighter; }

    // Replaces the whole text as one undoable edit.
    Q_INVOKABLE void replaceAll(const QString& text);
    // Downloads url (checked first) and replaces the text with the body; a failure is a status
    // message and leaves the text.
    Q_INVOKABLE void importUrl(const QString& url);
    // Lets the user pick a file and replaces the text with it; cancelling does nothing.
    Q_INVOKABLE void importFile();

signals:
    void viewChanged();
    void languageChanged();
    void importingChanged();
    void darkChanged();
    void colouringChanged();
    // After an import replaced the text.
    void imported();

private:
    void rebuildHighlighter();
    QCoro::Task<void> runImport(std::function<QCoro::Task<std::optional<QString>>()> load);

    QPointer<CodeView> m_view;
    QPointer<CodeText> m_text;
    QPointer<CodeHighlighter> m_highlighter;
    CodeFolding* m_folding = nullptr;
    QString m_language;
    int m_importing = 0;
    bool m_dark = false;
};

struct CodeMatch {
    int start = 0;
    int end = 0;
    bool operator==(const CodeMatch&) const = default;
};

// Every non-empty match of pattern in text, in order; none for an empty pattern or an invalid
// regular expression.
std::vector<CodeMatch> findCodeMatches(const QString& text, const QString& pattern,
                                       bool caseSensitive, bool regex);

// The editor's search: the matches of the pattern while find mode is on, a current one moved
// by next and previous with wrapping. Edits search again, keeping the place. A long text is
// searched on a worker thread: the results come a moment later, and the view never waits.
class CodeSearch : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(app::kit::CodeView* view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(QString pattern READ pattern WRITE setPattern NOTIFY patternChanged)
    Q_PROPERTY(bool caseSensitive READ caseSensitive WRITE setCaseSensitive NOTIFY optionsChanged)
    Q_PROPERTY(bool regex READ regex WRITE setRegex NOTIFY optionsChanged)
    Q_PROPERTY(int count READ count NOTIFY resultChanged)
    // 0-based; -1 without a result.
    Q_PROPERTY(int current READ current NOTIFY resultChanged)
    Q_PROPERTY(int matchStart READ matchStart NOTIFY resultChanged)
    Q_PROPERTY(int matchEnd READ matchEnd NOTIFY resultChanged)
    Q_PROPERTY(bool hasResult READ hasResult NOTIFY resultChanged)
    // While a search runs on the worker.
    Q_PROPERTY(bool searching READ searching NOTIFY searchingChanged)

public:
    explicit CodeSearch(QObject* parent = nullptr);
    ~CodeSearch() override;

    CodeView* view() const { return m_view; }
    void setView(CodeView* view);
    void setText(CodeText* text);
    bool active() const { return m_active; }
    void setActive(bool active);
    QString pattern() const { return m_pattern; }
    void setPattern(const QString& pattern);
    bool caseSensitive() const { return m_caseSensitive; }
    void setCaseSensitive(bool on);
    bool regex() const { return m_regex; }
    void setRegex(bool on);
    int count() const { return int(m_matches.size()); }
    int current() const { return m_current; }
    int matchStart() const { return m_current >= 0 ? m_matches[size_t(m_current)].start : -1; }
    int matchEnd() const { return m_current >= 0 ? m_matches[size_t(m_current)].end : -1; }
    bool hasResult() const { return m_current >= 0; }
    bool searching() const { return m_running; }

    // Searches again; the current match is the first at or after position.
    Q_INVOKABLE void search(int position);
    Q_INVOKABLE void next();
    Q_INVOKABLE void previous();

signals:
    void viewChanged();
    void activeChanged();
    void patternChanged();
    void optionsChanged();
    void resultChanged();
    void searchingChanged();

private:
    void searchFromCurrent();
    void apply(std::vector<CodeMatch> matches, int position);
    void startWorker();
    void onWorkerDone();

    QPointer<CodeView> m_view;
    QPointer<CodeText> m_text;
    QMetaObject::Connection m_changedConnection;
    QMetaObject::Connection m_resetConnection;
    bool m_active = false;
    bool m_caseSensitive = false;
    bool m_regex = false;
    bool m_pending = false;
    QString m_pattern;
    std::vector<CodeMatch> m_matches;
    int m_current = -1;
    // The worker's search: which request it answers, and the newest request.
    QFutureWatcher<std::vector<CodeMatch>> m_watcher;
    bool m_running = false;
    // The newest request is the worker's to answer.
    bool m_workerWanted = false;
    int m_asked = 0;
    int m_answering = 0;
    int m_askedPosition = 0;
};

// The rules EditorPage follows, kept here to be tested without a window.
class EditorTools : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The selection menu's items, in order ("copy", "paste", "cut", "selectAll"); empty shows
    // no menu.
    Q_INVOKABLE static QStringList menuItems(int selectionStart, int selectionEnd, int textLength,
                                             bool readOnly);
    // The import dialog's check: "" for an http or https address with a host.
    Q_INVOKABLE static QString urlError(const QString& text);
    // Whether a and b are the same text (without JavaScript's hashing of both).
    Q_INVOKABLE static bool sameText(const QString& a, const QString& b) { return a == b; }
    // "n/m" for a result, else the localised "none".
    Q_INVOKABLE static QString counterText(int current, int count);
    // The family of the editor's font: JetBrains Mono where installed, else the system's
    // fixed-width font.
    Q_INVOKABLE static QString monospaceFamily();
};

} // namespace app::kit
