#pragma once

#include "common/base/errors.h"

#include <QString>
#include <QStringView>
#include <array>
#include <string_view>

namespace app {

// The matcher gave up on a text (a step or memory limit), even after its retry.
APP_DECLARE_ERROR(RegexLimitError, Error)

// A compiled regular expression that matches the way a JavaScript RegExp without the "u" flag
// does: over UTF-16 code units, "\s" is JavaScript's white space (Unicode spaces and line
// terminators included), "." stops at "\n", "\r", U+2028 and U+2029, multi-line "^" and "$" see
// exactly those four as line ends, "$" without multi-line matches only at the very end, and
// case-insensitive matching folds ASCII letters only. Built on PCRE2 (JIT where available), so
// the pattern may also use PCRE2's possessive quantifiers and verbs where that keeps the meaning.
// A search that runs out of the JIT's stack or the interpreter's memory is tried once more with
// far more room; one that runs out of steps gives up. One object may be used from several threads
// at once.
class EcmaRegex {
public:
    enum Flag { caseInsensitive = 1, multiLine = 2 };

    struct Match {
        // Start and end of the whole match (index 0) and of each capture group; -1 when unset.
        std::array<qsizetype, 20> bounds{};
        qsizetype start(int group = 0) const { return bounds[2 * group]; }
        qsizetype end(int group = 0) const { return bounds[2 * group + 1]; }
        bool has(int group) const { return bounds[2 * group] >= 0; }
    };

    struct Limits {
        // Steps of one search, in each attempt: a bound on the time any text can take.
        uint32_t matchLimit = 10'000'000;
        // Room of the retry.
        size_t retryJitStackBytes = size_t(16) << 20;
        uint32_t retryHeapLimitKiB = 256 * 1024;
    };

    // Throws ArgumentError when the pattern does not compile.
    explicit EcmaRegex(std::u16string_view pattern, int flags = 0);
    EcmaRegex(std::u16string_view pattern, int flags, const Limits& limits);
    ~EcmaRegex();
    EcmaRegex(const EcmaRegex&) = delete;
    EcmaRegex& operator=(const EcmaRegex&) = delete;

    // The first match at or after from. A matcher failure (a resource limit) counts as no match.
    bool find(QStringView text, qsizetype from, Match& match) const;
    // The same, but a matcher that gives up throws RegexLimitError: for callers that must fail
    // closed.
    bool findOrThrow(QStringView text, qsizetype from, Match& match) const;
    bool contains(QStringView text) const;

    // Replaces every non-overlapping match, scanning from the start, by the template, in whose
    // text the characters U+0001 to U+0009 stand for capture groups 1 to 9 (an unset group is
    // empty). Leaves text untouched and returns false when nothing matches. When the matcher gives
    // up, the matches found before stand (the search counts as no match), or, with failClosed,
    // the call throws RegexLimitError and leaves text untouched.
    bool replaceAll(QString& text, std::u16string_view replacement, bool failClosed = false) const;

    // Escapes a literal text for use inside a pattern.
    static QString escape(QStringView literal);

private:
    enum class Outcome { match, noMatch, gaveUp };
    Outcome search(QStringView text, qsizetype from, Match& match) const;

    void* m_code = nullptr;
    bool m_jit = false;
    Limits m_limits;
};

} // namespace app
