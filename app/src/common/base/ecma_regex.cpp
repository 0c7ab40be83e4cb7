/*
 * Translates a JavaScript-style pattern into PCRE2 syntax once, in the constructor, and runs the
 * compiled code over 16-bit text. Lookups go through search, which keeps "no match" apart from
 * "gave up"; its callers differ in how they treat giving up. The compiled code is not changed
 * after construction and the scratch memory is thread-local, so const calls share nothing
 * writable. A Match is filled only when search reports a match; otherwise it keeps its old
 * contents.
 */
#include "common/base/ecma_regex.h"

#include "common/base/errors.h"

// Must come before the include: it selects PCRE2's 16-bit functions, whose units and offsets are
// those of QString.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <memory>

namespace app {

namespace {

// JavaScript's "\s": white space and line terminators, written for a PCRE2 character class.
constexpr std::u16string_view kSpaceClassBody =
    u"\\x09\\x0a\\x0b\\x0c\\x0d\\x20\\xa0\\x{1680}\\x{2000}-\\x{200a}\\x{2028}\\x{2029}"
    u"\\x{202f}\\x{205f}\\x{3000}\\x{feff}";
// Held without brackets so that it can stand inside the "[^...]" that ".", "^" and "$" are
// rewritten to.
constexpr std::u16string_view kLineEndBody = u"\\x0a\\x0d\\x{2028}\\x{2029}";

// Rewrites the JavaScript meanings that PCRE2 does not share into PCRE2 syntax; everything else
// is passed through as written.
std::u16string translate(std::u16string_view pattern, bool multiLine) {
    std::u16string out;
    out.reserve(pattern.size() * 2);
    bool inClass = false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char16_t c = pattern[i];
        // An escape is consumed as a pair, so the second character is not taken for syntax: "\."
        // stays "\." and "\]" does not close a class. A lone backslash at the end is copied and
        // makes the compile fail.
        if (c == u'\\' && i + 1 < pattern.size()) {
            const char16_t next = pattern[++i];
            if (next == u's') {
                // Within a class the members join the ones around them; a second pair of brackets
                // there would change the meaning.
                if (inClass) {
                    out += kSpaceClassBody;
                } else {
                    out += u'[';
                    out += kSpaceClassBody;
                    out += u']';
                }
            } else if (next == u'S' && !inClass) {
                out += u"[^";
                out += kSpaceClassBody;
                out += u']';
            } else if (next == u'S') {
                // A negated set cannot be spliced in as a list of members, so the pattern is
                // refused.
                throw ArgumentError("\\S inside a character class is not supported");
            } else {
                out += c;
                out += next;
            }
            continue;
        }
        if (inClass) {
            if (c == u']') {
                inClass = false;
            }
            out += c;
            continue;
        }
        switch (c) {
        case u'[':
            // JavaScript reads "[]" as an empty class, but PCRE2 takes a leading "]" as a member
            // and reads on, so this form and "[^]" are refused.
            if (i + 1 < pattern.size() && pattern[i + 1] == u']') {
                throw ArgumentError("empty character classes are not supported");
            }
            inClass = true;
            out += c;
            if (i + 1 < pattern.size() && pattern[i + 1] == u'^') {
                out += pattern[++i];
                if (i + 1 < pattern.size() && pattern[i + 1] == u']') {
                    throw ArgumentError("empty character classes are not supported");
                }
            }
            break;
        case u'.':
            out += u"[^";
            out += kLineEndBody;
            out += u']';
            break;
        case u'^':
            if (multiLine) {
                // The double negative reads "no character before this that is not a line end",
                // which also holds at the start of the text. In "a\nb" it matches at 0 and 2.
                out += u"(?<![^";
                out += kLineEndBody;
                out += u"])";
            } else {
                out += c;
            }
            break;
        case u'$':
            if (multiLine) {
                // The mirror image of "^": in "a\nb" it matches at 1 and 3.
                out += u"(?![^";
                out += kLineEndBody;
                out += u"])";
            } else {
                // PCRE2's own "$" also matches before a final newline; with "\z", "a$" does not
                // match "a\n".
                out += u"\\z";
            }
            break;
        default:
            out += c;
        }
    }
    return out;
}

pcre2_code* code(void* p) {
    return static_cast<pcre2_code*>(p);
}

struct MatchDataDeleter {
    void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};

// Match data is per thread so that one compiled pattern serves every thread.
pcre2_match_data* threadMatchData() {
    // Ten pairs: the whole match and groups 1 to 9, as many as Match::bounds holds. The next
    // search on this thread overwrites them, so search copies them out.
    thread_local std::unique_ptr<pcre2_match_data, MatchDataDeleter> data(
        pcre2_match_data_create(10, nullptr));
    return data.get();
}

// Match contexts per thread: one for the first attempt, one with a large JIT stack and interpreter
// heap for the retry.
struct MatchContexts {
    pcre2_match_context* first = pcre2_match_context_create(nullptr);
    pcre2_match_context* retry = pcre2_match_context_create(nullptr);
    pcre2_jit_stack* stack = nullptr;
    // Size the current stack was made for, or 0 without one, so a failed creation is tried again
    // on the next call.
    size_t stackBytes = 0;

    MatchContexts() = default;
    MatchContexts(const MatchContexts&) = delete;
    MatchContexts& operator=(const MatchContexts&) = delete;
    ~MatchContexts() {
        pcre2_match_context_free(first);
        pcre2_match_context_free(retry);
        pcre2_jit_stack_free(stack);
    }

    pcre2_match_context* retryWith(size_t jitStackBytes) {
        // The contexts serve every pattern on the thread, so the stack is rebuilt when another
        // size is asked for. The assignment must follow, or the context would keep pointing to the
        // freed stack. With a null stack PCRE2 falls back to its small default.
        if (jitStackBytes != stackBytes) {
            pcre2_jit_stack_free(stack);
            stack = pcre2_jit_stack_create(32 * 1024, jitStackBytes, nullptr);
            stackBytes = stack ? jitStackBytes : 0;
            pcre2_jit_stack_assign(retry, nullptr, stack);
        }
        return retry;
    }
};

MatchContexts& threadContexts() {
    thread_local MatchContexts contexts;
    return contexts;
}

} // namespace

EcmaRegex::EcmaRegex(std::u16string_view pattern, int flags)
    : EcmaRegex(pattern, flags, Limits{}) {}

EcmaRegex::EcmaRegex(std::u16string_view pattern, int flags, const Limits& limits)
    : m_limits(limits) {
    // Multi-line mode is settled in the translation and not passed to PCRE2, whose idea of a
    // newline differs from JavaScript's four line ends.
    const std::u16string translated = translate(pattern, flags & multiLine);
    // No UTF mode: like a JavaScript RegExp without "u", the subject is a sequence of 16-bit
    // units, lone surrogates included, and caseless matching only folds ASCII.
    uint32_t options = PCRE2_NEVER_UTF | PCRE2_NEVER_UCP | PCRE2_MATCH_UNSET_BACKREF;
    if (flags & caseInsensitive) {
        options |= PCRE2_CASELESS;
    }
    int error = 0;
    PCRE2_SIZE offset = 0;
    m_code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(translated.data()), translated.size(),
                           options, &error, &offset, nullptr);
    if (!m_code) {
        PCRE2_UCHAR buffer[256];
        pcre2_get_error_message(error, buffer, 256);
        // The offset counts units of the translated pattern, so after an expanded "\s" or "." it
        // lies further right than in the caller's text.
        throw ArgumentError(QStringLiteral("Invalid pattern at %1: %2")
                                .arg(offset)
                                .arg(QString::fromUtf16(reinterpret_cast<char16_t*>(buffer))));
    }
    // The interpreter is the fallback.
    m_jit = pcre2_jit_compile(code(m_code), PCRE2_JIT_COMPLETE) == 0;
}

EcmaRegex::~EcmaRegex() {
    pcre2_code_free(code(m_code));
}

EcmaRegex::Outcome EcmaRegex::search(QStringView text, qsizetype from, Match& match) const {
    // A start equal to the size is allowed, as an empty match can still be found there. A negative
    // start is not: it is converted to size_t below.
    if (from > text.size()) {
        return Outcome::noMatch;
    }
    pcre2_match_data* data = threadMatchData();
    MatchContexts& contexts = threadContexts();
    const auto run = [&](pcre2_match_context* context) {
        // Set before each run because other patterns on this thread use the same context. Each
        // attempt gets the full limit, so a hard text can cost up to twice that many steps.
        pcre2_set_match_limit(context, m_limits.matchLimit);
        // The whole text is passed with an offset, not a slice, so lookbehinds and "^" see what
        // precedes from, and the results are positions in text.
        return pcre2_match(code(m_code), reinterpret_cast<PCRE2_SPTR>(text.utf16()),
                           size_t(text.size()), size_t(from), 0, data, context);
    };
    int rc = run(contexts.first);
    if (rc < 0 && rc != PCRE2_ERROR_NOMATCH) {
        // Out of stack or memory: once more with room to spare. Out of steps stays out of steps.
        pcre2_match_context* retry = contexts.retryWith(m_limits.retryJitStackBytes);
        pcre2_set_heap_limit(retry, m_limits.retryHeapLimitKiB);
        rc = run(retry);
    }
    if (rc == PCRE2_ERROR_NOMATCH) {
        return Outcome::noMatch;
    }
    if (rc <= 0) {
        return Outcome::gaveUp;
    }
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
    const size_t pairs = std::min<size_t>(pcre2_get_ovector_count(data), match.bounds.size() / 2);
    // Groups that took no part keep -1. For "(a)|(b)" on "b" the bounds begin 0, 1, -1, -1, 0, 1.
    match.bounds.fill(-1);
    for (size_t i = 0; i < pairs; ++i) {
        if (ovector[2 * i] != PCRE2_UNSET) {
            match.bounds[2 * i] = qsizetype(ovector[2 * i]);
            match.bounds[2 * i + 1] = qsizetype(ovector[2 * i + 1]);
        }
    }
    return Outcome::match;
}

bool EcmaRegex::find(QStringView text, qsizetype from, Match& match) const {
    return search(text, from, match) == Outcome::match;
}

bool EcmaRegex::findOrThrow(QStringView text, qsizetype from, Match& match) const {
    const Outcome outcome = search(text, from, match);
    if (outcome == Outcome::gaveUp) {
        throw RegexLimitError("the pattern matcher gave up on a text of " +
                              std::to_string(text.size()) + " characters");
    }
    return outcome == Outcome::match;
}

// Also false when the matcher gave up.
bool EcmaRegex::contains(QStringView text) const {
    Match match;
    return find(text, 0, match);
}

bool EcmaRegex::replaceAll(QString& text, std::u16string_view replacement, bool failClosed) const {
    Match match;
    // A throw from here leaves text as it was, because the result is built in out and moved over
    // at the end.
    const auto next = [&](qsizetype from) {
        const Outcome outcome = search(text, from, match);
        if (outcome == Outcome::gaveUp && failClosed) {
            throw RegexLimitError("the pattern matcher gave up on a text of " +
                                  std::to_string(text.size()) + " characters");
        }
        return outcome == Outcome::match;
    };
    if (!next(0)) {
        return false;
    }
    QString out;
    out.reserve(text.size() + 32);
    // End of the part of text already carried over to out.
    qsizetype copied = 0;
    do {
        out.append(QStringView(text).mid(copied, match.start() - copied));
        for (const char16_t c : replacement) {
            // With groups "(a)(b)", the template U+0002 "-" U+0001 turns "xaby" into "xb-ay".
            if (c >= 1 && c <= 9) {
                if (match.has(c)) {
                    out.append(
                        QStringView(text).mid(match.start(c), match.end(c) - match.start(c)));
                }
            } else {
                out.append(QChar(c));
            }
        }
        copied = match.end();
        // Without this step the same empty match would be found forever. Replacing "x*" by "-" in
        // "ab" matches at 0, 1 and 2 and gives "-a-b-".
        if (match.end() == match.start()) {
            // An empty match moves on by one unit, as JavaScript's replace does.
            if (copied < text.size()) {
                out.append(text.at(copied));
            }
            ++copied;
        }
    } while (copied <= text.size() && next(copied));
    // After an empty match at the very end, copied is one past the size, and nothing is left to
    // add.
    if (copied < text.size()) {
        out.append(QStringView(text).mid(copied));
    }
    text = std::move(out);
    return true;
}

QString EcmaRegex::escape(QStringView literal) {
    QString out;
    out.reserve(literal.size() * 2);
    for (const QChar c : literal) {
        // Letters and digits stay bare because a backslash could give them a meaning, as in "\d".
        // "a.b" becomes "a\.b".
        if (c.unicode() < 128 && !c.isLetterOrNumber() && c != u'_' && c != u' ') {
            out += u'\\';
        }
        out += c;
    }
    return out;
}

} // namespace app
