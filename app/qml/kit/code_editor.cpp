/*
 * Ties a text view to colouring and folding, fills it from a download or a picked file, and
 * searches it. CodeDocument keeps one highlighter per text and language, built anew when either
 * changes, and hands it with the folding to the view; both kinds of import run through the
 * coroutine runImport and end in replaceAll. CodeSearch numbers its requests: short texts are
 * answered within the call, long ones by a single worker whose answer counts only while it belongs
 * to the newest request. The setters for view, text and options return early on an unchanged
 * value. EditorTools holds rules without state, one of which importUrl applies before it loads
 * anything.
 */
#include "kit/code_editor.h"

#include "common/async/future.h"
#include "common/base/errors.h"
#include "common/base/service_slot.h"
#include "common/data/string_ext.h"
#include "common/log/log.h"
#include "kit/editor_services.h"
#include "kit/file_dialogs.h"
#include "l10n/app_localizations.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

namespace app::kit {

// ---- services ----

namespace {
ServiceSlot<std::shared_ptr<EditorServices>> editorServicesSlot("editor services");
} // namespace

void setEditorServices(std::shared_ptr<EditorServices> services) {
    editorServicesSlot.install(std::move(services));
}

// Gives a plain reference: the caller takes no share in the ownership and should not keep it
// across a later setEditorServices.
EditorServices& editorServices() {
    return *editorServicesSlot.require();
}

// Throws FormatError for a file that cannot be opened, is over the limit or is not UTF-8, so
// runImport can show the reason and leave the old text alone.
QString readEditorImportFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw FormatError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    }
    // The size is tested before reading, so a huge file is refused without loading it into memory.
    if (file.size() > editorImportMaxBytes) {
        throw FormatError(
            QStringLiteral("The file is too large (%1 bytes; at most 16 MiB)").arg(file.size()));
    }
    // Read one byte past the limit: a file that grows meanwhile is still refused.
    const QByteArray bytes = file.read(editorImportMaxBytes + 1);
    if (bytes.size() > editorImportMaxBytes) {
        throw FormatError(QStringLiteral("The file is too large (at most 16 MiB)"));
    }
    // Stateless makes a sequence cut off at the end of the bytes an error; a stateful decoder
    // would hold it back and wait for more input.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() returns a lazy object, and the conversion to QString does the work. With auto here,
    // hasError() below would be asked before anything had been decoded.
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        throw FormatError(QStringLiteral("The file is not UTF-8 text"));
    }
    return text;
}

// ---- CodeDocument ----

CodeDocument::CodeDocument(QObject* parent)
    : QObject(parent)
    , m_folding(new CodeFolding(this)) {}

CodeDocument::~CodeDocument() {
    // The highlighter lives on the text, which may outlive this.
    delete m_highlighter;
    // The view holds pointers to the highlighter and the folding, which both go away with this
    // object, so it has to let go of them first.
    if (m_view) {
        m_view->setDecorations(nullptr, nullptr);
    }
}

void CodeDocument::setView(CodeView* view) {
    if (m_view == view) {
        return;
    }
    if (m_view) {
        m_view->setDecorations(nullptr, nullptr);
    }
    // m_view is set before setText, because rebuildHighlighter at the end of that call installs
    // the decorations on whatever view is stored here.
    m_view = view;
    setText(view ? view->codeText() : nullptr);
    emit viewChanged();
}

void CodeDocument::setText(CodeText* text) {
    if (m_text == text) {
        return;
    }
    m_text = text;
    m_folding->setText(text);
    rebuildHighlighter();
}

// An unknown language is stored like the others: it switches folding off and leaves the text
// without a highlighter.
void CodeDocument::setLanguage(const QString& language) {
    if (m_language == language) {
        return;
    }
    m_language = language;
    m_folding->setLanguage(language);
    rebuildHighlighter();
    emit languageChanged();
}

void CodeDocument::setDark(bool dark) {
    if (m_dark == dark) {
        return;
    }
    m_dark = dark;
    // The existing highlighter takes the new palette in place. Without one the choice is only
    // stored, and rebuildHighlighter passes it on when it next creates one.
    if (m_highlighter) {
        m_highlighter->setPalette(dark ? CodePalette::Dark : CodePalette::Light);
    }
    emit darkChanged();
}

bool CodeDocument::colouring() const {
    return m_highlighter && m_highlighter->busy();
}

void CodeDocument::rebuildHighlighter() {
    // Read before the delete: the old highlighter may be busy while the new one is not, or the
    // reverse, and the end of the method signals only a real difference.
    const bool wasColouring = colouring();
    // m_highlighter is a QPointer and turns null with the delete, so with no text or an unknown
    // language it stays null below.
    delete m_highlighter;
    CodeText* text = m_text;
    if (text) {
        const CodePalette palette = m_dark ? CodePalette::Dark : CodePalette::Light;
        if (m_language == u"yaml") {
            m_highlighter = createCodeHighlighter(CodeLanguage::Yaml, text, palette);
        } else if (m_language == u"javascript") {
            m_highlighter = createCodeHighlighter(CodeLanguage::JavaScript, text, palette);
        } else if (m_language == u"json") {
            m_highlighter = createCodeHighlighter(CodeLanguage::Json, text, palette);
        }
    }
    if (m_highlighter) {
        connect(m_highlighter, &CodeHighlighter::busyChanged, this,
                &CodeDocument::colouringChanged);
    }
    // The view tells the highlighter its lines.
    if (m_view) {
        m_view->setDecorations(m_highlighter, m_folding);
    }
    if (wasColouring != colouring()) {
        emit colouringChanged();
    }
}

void CodeDocument::replaceAll(const QString& text) {
    if (!m_text) {
        return;
    }
    // Folds are opened first because their line numbers describe the text about to be replaced.
    m_folding->unfoldAll();
    m_text->replace(0, m_text->length(), text);
}

void CodeDocument::importUrl(const QString& url) {
    const QString error = EditorTools::urlError(url);
    if (!error.isEmpty()) {
        editorServices().notify(error);
        return;
    }
    // The url is captured by value: importUrl returns while the download is still under way, and
    // its reference parameter may be gone by then.
    auto load = [url]() -> QCoro::Task<std::optional<QString>> {
        auto fetching = editorServices().fetchText(url);
        co_return co_await std::move(fetching);
    };
    runUnawaited(runImport(load));
}

void CodeDocument::importFile() {
    auto load = []() -> QCoro::Task<std::optional<QString>> {
        auto picking = fileDialogs().pickFile();
        const std::optional<QString> path = co_await std::move(picking);
        // Cancelling yields no text and no failure, so runImport ends without a message and
        // without imported().
        if (!path) {
            co_return std::nullopt;
        }
        // A FormatError thrown here travels through the awaited task into the catch blocks of
        // runImport.
        co_return readEditorImportFile(*path);
    };
    runUnawaited(runImport(load));
}

QCoro::Task<void>
CodeDocument::runImport(std::function<QCoro::Task<std::optional<QString>>()> load) {
    // The document may be destroyed while the load is suspended. Everything after the await that
    // touches a member must therefore come after the check of self.
    QPointer<CodeDocument> self(this);
    // A counter rather than a flag: with two imports under way, the first to finish lowers it from
    // 2 to 1 and importing() stays true.
    ++m_importing;
    emit importingChanged();
    std::optional<QString> text;
    QString failure;
    try {
        // load is a by-value parameter and so lives in this coroutine's frame. That keeps the
        // lambda's captures alive while the inner coroutine is suspended.
        auto loading = load();
        text = co_await std::move(loading);
    } catch (const Error& e) {
        failure = e.message();
        logWarning(QStringLiteral("Editor import failed: ") + errorTextAndType(e));
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
        logWarning(QStringLiteral("Editor import failed: ") + errorTextAndType(e));
    }
    // A failure has been logged by now even when the document is gone; only the message to the
    // user is dropped.
    if (!self) {
        co_return;
    }
    --m_importing;
    emit importingChanged();
    if (!failure.isEmpty()) {
        editorServices().notify(failure);
        co_return;
    }
    if (text) {
        replaceAll(*text);
        emit imported();
    }
}

// ---- search ----

std::vector<CodeMatch> findCodeMatches(const QString& text, const QString& pattern,
                                       bool caseSensitive, bool regex) {
    std::vector<CodeMatch> matches;
    if (pattern.isEmpty()) {
        return matches;
    }
    if (regex) {
        // Matches are UTF-16 offsets with an exclusive end, in ascending order; CodeSearch::apply
        // needs that order for its binary search.
        QRegularExpression expression(pattern, caseSensitive
                                                   ? QRegularExpression::NoPatternOption
                                                   : QRegularExpression::CaseInsensitiveOption);
        if (!expression.isValid()) {
            return matches;
        }
        auto it = expression.globalMatch(text);
        while (it.hasNext()) {
            const QRegularExpressionMatch match = it.next();
            // An empty match ("a*", "^") marks nothing to select.
            if (match.capturedLength() > 0) {
                matches.push_back({int(match.capturedStart()), int(match.capturedEnd())});
            }
        }
        return matches;
    }
    const Qt::CaseSensitivity sensitivity = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // The search goes on behind each match, so matches never overlap: "aa" in "aaaa" gives 0 to 2
    // and 2 to 4, not 1 to 3.
    for (qsizetype at = text.indexOf(pattern, 0, sensitivity); at >= 0;
         at = text.indexOf(pattern, at + pattern.size(), sensitivity)) {
        matches.push_back({int(at), int(at + pattern.size())});
    }
    return matches;
}

namespace {

// Texts up to this long are searched at once; longer ones on a worker thread.
constexpr int kSearchAtOnceChars = 256 * 1024;

} // namespace

CodeSearch::CodeSearch(QObject* parent)
    : QObject(parent) {
    connect(&m_watcher, &QFutureWatcher<std::vector<CodeMatch>>::finished, this,
            &CodeSearch::onWorkerDone);
}

// A search still running reads only its own copy of the text.
CodeSearch::~CodeSearch() = default;

void CodeSearch::setView(CodeView* view) {
    if (m_view == view) {
        return;
    }
    m_view = view;
    setText(view ? view->codeText() : nullptr);
    emit viewChanged();
}

void CodeSearch::setText(CodeText* text) {
    if (m_text == text) {
        return;
    }
    // The old text must lose its connections, or its edits would go on triggering searches of the
    // new one.
    disconnect(m_changedConnection);
    disconnect(m_resetConnection);
    m_text = text;
    if (text) {
        // Edits search again once per turn of the event loop, however many came.
        const auto again = [this] {
            if (!m_active || m_pending) {
                return;
            }
            m_pending = true;
            QTimer::singleShot(0, this, [this] {
                // Cleared before the search, so that an edit arriving from then on can schedule
                // another one.
                m_pending = false;
                searchFromCurrent();
            });
        };
        m_changedConnection = connect(text, &CodeText::changed, this, again);
        m_resetConnection = connect(text, &CodeText::reset, this, again);
    }
    searchFromCurrent();
}

void CodeSearch::setActive(bool active) {
    if (m_active == active) {
        return;
    }
    m_active = active;
    emit activeChanged();
    searchFromCurrent();
}

void CodeSearch::setPattern(const QString& pattern) {
    if (m_pattern == pattern) {
        return;
    }
    m_pattern = pattern;
    emit patternChanged();
    searchFromCurrent();
}

void CodeSearch::setCaseSensitive(bool on) {
    if (m_caseSensitive == on) {
        return;
    }
    m_caseSensitive = on;
    emit optionsChanged();
    searchFromCurrent();
}

void CodeSearch::setRegex(bool on) {
    if (m_regex == on) {
        return;
    }
    m_regex = on;
    emit optionsChanged();
    searchFromCurrent();
}

void CodeSearch::searchFromCurrent() {
    // Passes the start of the current match as the place to keep: extending the pattern from "a"
    // to "ab" stays on the same spot if it still matches there.
    search(m_current >= 0 ? m_matches[size_t(m_current)].start : 0);
}

void CodeSearch::search(int position) {
    // The new number makes an answer still being computed outdated, whichever branch is taken
    // below.
    ++m_asked;
    m_askedPosition = position;
    // Switched off, without a text or with an empty pattern, the result is empty at any length and
    // needs no worker. Testing m_text first also guards the length() call.
    if (!m_active || !m_text || m_pattern.isEmpty() || m_text->length() <= kSearchAtOnceChars) {
        // Tells onWorkerDone to discard a search still running; it would otherwise overwrite the
        // result applied here.
        m_workerWanted = false;
        std::vector<CodeMatch> matches;
        if (m_active && m_text) {
            matches = findCodeMatches(m_text->text(), m_pattern, m_caseSensitive, m_regex);
        }
        apply(std::move(matches), position);
        return;
    }
    // One search at a time; the newest request goes next.
    m_workerWanted = true;
    // With a worker running, the request is only noted in m_asked and m_askedPosition, and
    // onWorkerDone picks it up.
    if (!m_running) {
        startWorker();
        emit searchingChanged();
    }
}

void CodeSearch::startWorker() {
    m_answering = m_asked;
    m_running = true;
    // Everything is captured by value, so the worker never reads members that the setters may
    // change meanwhile.
    const auto find = [text = m_text->text(), pattern = m_pattern, caseSensitive = m_caseSensitive,
                       regex = m_regex] {
        return findCodeMatches(text, pattern, caseSensitive, regex);
    };
    m_watcher.setFuture(QtConcurrent::run(find));
}

void CodeSearch::onWorkerDone() {
    // If request 5 is running when 6 and 7 arrive, 5 is discarded and only 7 is searched.
    // m_running stays true throughout, so searchingChanged is not emitted here.
    if (m_workerWanted && m_answering != m_asked && m_text) {
        // Asked again meanwhile: this answer is old.
        startWorker();
        return;
    }
    m_running = false;
    if (m_workerWanted && m_answering == m_asked) {
        m_workerWanted = false;
        apply(m_watcher.result(), m_askedPosition);
    }
    emit searchingChanged();
}

void CodeSearch::apply(std::vector<CodeMatch> matches, int position) {
    int current = -1;
    if (!matches.empty()) {
        // With matches starting at 3, 10 and 20, position 10 selects index 1, and position 21 lies
        // past them all and wraps to index 0.
        const auto it = std::lower_bound(matches.begin(), matches.end(), position,
                                         [](const CodeMatch& m, int p) { return m.start < p; });
        current = it == matches.end() ? 0 : int(it - matches.begin());
    }
    // An edit that leaves the matches and the current one as they were emits nothing.
    if (matches == m_matches && current == m_current) {
        return;
    }
    m_matches = std::move(matches);
    m_current = current;
    emit resultChanged();
}

void CodeSearch::next() {
    if (m_matches.empty()) {
        return;
    }
    m_current = (m_current + 1) % count();
    emit resultChanged();
}

void CodeSearch::previous() {
    if (m_matches.empty()) {
        return;
    }
    // Adding count() keeps the left side of % from going negative: from 0 of 3 matches, (0 + 3 -
    // 1) % 3 gives 2.
    m_current = (m_current + count() - 1) % count();
    emit resultChanged();
}

// ---- rules ----

QStringList EditorTools::menuItems(int selectionStart, int selectionEnd, int textLength,
                                   bool readOnly) {
    const bool selected = selectionEnd > selectionStart;
    // The comparisons are loose so that a selection reaching beyond the text's bounds still counts
    // as everything, and "selectAll" is not offered.
    const bool wholeText = selectionStart <= 0 && selectionEnd >= textLength;
    QStringList items;
    if (selected) {
        items << QStringLiteral("copy");
    }
    if (!readOnly) {
        items << QStringLiteral("paste");
    }
    if (selected && !readOnly) {
        items << QStringLiteral("cut");
    }
    if (selected && !wholeText) {
        items << QStringLiteral("selectAll");
    }
    return items;
}

QString EditorTools::urlError(const QString& text) {
    const AppLocalizations l10n;
    // Empty input gets its own message, so it has to be tested before the web address check, which
    // would report it as malformed.
    if (text.isEmpty()) {
        return l10n.emptyTip(l10n.value());
    }
    if (!isWebUrl(text)) {
        return l10n.urlTip(l10n.value());
    }
    return {};
}

QString EditorTools::counterText(int current, int count) {
    if (current < 0 || count <= 0) {
        return AppLocalizations().none();
    }
    // current counts from 0 and the display from 1: index 0 of 5 matches reads "1/5".
    return QStringLiteral("%1/%2").arg(current + 1).arg(count);
}

QString EditorTools::monospaceFamily() {
    // Looked up once, on the first call; a font installed later is not noticed until the program
    // restarts.
    static const QString family = [] {
        const QString jetBrains = QStringLiteral("JetBrains Mono");
        if (QFontDatabase::families().contains(jetBrains)) {
            return jetBrains;
        }
        return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    }();
    return family;
}

} // namespace app::kit
