/*
 * Cuts one line of text into pieces and answers position queries on it by laying out just the
 * pieces they touch. The constructor fixes the cuts in m_starts, pieceX adds up measured widths to
 * find where a piece begins, and piece builds its QTextLayout on first use and keeps it. A query
 * picks a piece, asks its single line with an offset local to that piece, then adds the piece's
 * start back. Text, colours and pre-edit text are set at construction, so changing them takes a
 * new object. The CodeAdvances passed in is held by reference and must outlive it.
 */
#include "kit/code_line_layout.h"

#include <QTextLine>
#include <algorithm>

namespace app::kit {

namespace {

// A piece's length when the line is cut, and how far past it a cut looks for a space.
constexpr int kPieceChars = 64;
constexpr int kPieceLookahead = 32;

constexpr char32_t kZeroWidthJoiner = 0x200D;

bool isRegionalIndicator(char32_t c) {
    return c >= 0x1F1E6 && c <= 0x1F1FF;
}

// What joins the character before it into one cluster.
bool joinsCluster(char32_t c) {
    return QChar::isMark(c) || c == kZeroWidthJoiner || (c >= 0xFE00 && c <= 0xFE0F) ||
           (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F);
}

// Where a cut may fall at or after at: before a character that starts a cluster.
bool cutsCleanly(const QString& text, int at) {
    if (at <= 0 || at >= text.size()) {
        return true;
    }
    const QChar c = text[at];
    // A cut here would split a surrogate pair or part a mark or joiner from its neighbour. The
    // character before counts too, as a joiner ties on whatever follows it.
    if (c.isLowSurrogate() || c.isMark() || c.unicode() == kZeroWidthJoiner ||
        text[at - 1].unicode() == kZeroWidthJoiner) {
        return false;
    }
    char32_t code = c.unicode();
    if (c.isHighSurrogate() && at + 1 < text.size()) {
        code = QChar::surrogateToUcs4(c, text[at + 1]);
    }
    // Not inside a flag (two regional indicators), nor before what joins the one before.
    if (joinsCluster(code)) {
        return false;
    }
    // Neighbouring regional indicators are kept together without counting pairs, so a run of flags
    // is not cut between two flags either.
    return !(isRegionalIndicator(code) && at >= 2 && text[at - 2].isHighSurrogate() &&
             text[at - 1].isLowSurrogate() &&
             isRegionalIndicator(QChar::surrogateToUcs4(text[at - 2], text[at - 1])));
}

} // namespace

// ---- CodeAdvances ----

CodeAdvances::CodeAdvances(const QFont& font)
    : m_metrics(font) {
    // Below 0 means not measured yet; 0 would not do, since a character can have no width.
    m_latin.fill(-1);
}

qreal CodeAdvances::advance(QStringView text) {
    qreal width = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const char16_t c = text[i].unicode();
        // The next character matters too, as it may be a mark: in e followed by U+0301, e takes
        // the cluster path and both are measured as one.
        if (c < m_latin.size() && (i + 1 == n || text[i + 1].unicode() < m_latin.size())) {
            qreal& advance = m_latin[c];
            if (advance < 0) {
                advance = m_metrics.horizontalAdvance(QChar(c));
            }
            width += advance;
            ++i;
            continue;
        }
        // A cluster: the character with what joins it (marks, variation selectors, joiners and
        // what follows them, skin tones, a flag's second half).
        qsizetype end = i + (QChar::isHighSurrogate(c) && i + 1 < n ? 2 : 1);
        char32_t first = end - i == 2 ? QChar::surrogateToUcs4(text[i], text[i + 1]) : c;
        bool flagOpen = isRegionalIndicator(first);
        bool afterJoiner = false;
        while (end < n) {
            char32_t next = text[end].unicode();
            qsizetype size = 1;
            if (QChar::isHighSurrogate(char16_t(next)) && end + 1 < n) {
                next = QChar::surrogateToUcs4(text[end], text[end + 1]);
                size = 2;
            }
            const bool joins =
                afterJoiner || joinsCluster(next) || (flagOpen && isRegionalIndicator(next));
            if (!joins) {
                break;
            }
            // A flag takes one partner: of four regional indicators in a row, the first two make
            // one cluster and the last two another.
            flagOpen = false;
            afterJoiner = next == kZeroWidthJoiner;
            end += size;
        }
        const QString cluster = text.mid(i, end - i).toString();
        auto it = m_clusters.constFind(cluster);
        if (it == m_clusters.constEnd()) {
            it = m_clusters.insert(cluster, m_metrics.horizontalAdvance(cluster));
        }
        width += it.value();
        i = end;
    }
    return width;
}

// ---- CodeLineLayout ----

CodeLineLayout::CodeLineLayout(QString text, const QFont& font, const QTextOption& option,
                               QList<QTextLayout::FormatRange> formats, CodeAdvances& advances,
                               int preeditColumn, QString preedit,
                               QList<QTextLayout::FormatRange> preeditFormats)
    : m_text(std::move(text))
    , m_font(font)
    , m_option(option)
    , m_formats(std::move(formats))
    , m_advances(advances)
    , m_preeditColumn(preedit.isEmpty() ? -1 : preeditColumn)
    , m_preedit(std::move(preedit))
    , m_preeditFormats(std::move(preeditFormats)) {
    const int length = int(m_text.size());
    m_starts.push_back(0);
    // Tab stops count from a layout's start: a line with tabs stays whole.
    if (!m_text.contains(u'\t')) {
        int start = 0;
        // A rest of up to 96 characters stays whole: 200 letters without a space give pieces
        // starting at 0, 64 and 128, the last one 72 long.
        while (length - start > kPieceChars + kPieceChars / 2) {
            int cut = -1;
            const int limit = std::min(length, start + kPieceChars + kPieceLookahead);
            for (int i = start + kPieceChars; i < limit; ++i) {
                if (m_text[i] == u' ') {
                    // The space ends its piece: one at column 70 makes the next piece start at 71.
                    cut = i + 1;
                    break;
                }
            }
            if (cut < 0) {
                // With no space in reach, the cut moves on from 64 characters until it splits no
                // cluster. If it gets to the end of the line, the rest stays one piece.
                cut = start + kPieceChars;
                while (cut < length && !cutsCleanly(m_text, cut)) {
                    ++cut;
                }
            }
            if (cut >= length) {
                break;
            }
            m_starts.push_back(cut);
            start = cut;
        }
    }
    // The closing entry gives the last piece its end. An empty line has the starts 0 and 0, so it
    // still has one (empty) piece.
    m_starts.push_back(length);
    m_layouts.resize(size_t(pieceCount()));
    m_x.push_back(0);
}

CodeLineLayout::~CodeLineLayout() = default;

int CodeLineLayout::pieceAt(int column) const {
    // The closing entry is left out of the search, so the line's end falls to the last piece. A
    // column on a border belongs to the piece starting there: with starts 0, 64, 128 and 200,
    // column 64 gives piece 1 and column 200 piece 2.
    const auto it = std::upper_bound(m_starts.begin(), m_starts.end() - 1, column);
    return std::clamp(int(it - m_starts.begin()) - 1, 0, pieceCount() - 1);
}

qreal CodeLineLayout::pieceX(int piece) {
    // Filled from the left, as a piece starts where the one before it ends. Pre-edit text widens
    // the piece holding it and so pushes the later ones right.
    while (int(m_x.size()) <= piece) {
        const int before = int(m_x.size()) - 1;
        qreal width = m_advances.advance(
            QStringView(m_text).mid(pieceStart(before), pieceEnd(before) - pieceStart(before)));
        if (m_preeditColumn >= 0 && pieceAt(m_preeditColumn) == before) {
            width += m_advances.advance(m_preedit);
        }
        m_x.push_back(m_x.back() + width);
    }
    return m_x[size_t(piece)];
}

int CodeLineLayout::pieceAtX(qreal x) {
    int piece = 0;
    while (piece + 1 < pieceCount() && pieceX(piece + 1) <= x) {
        ++piece;
    }
    return piece;
}

// Columns past the pre-edit column lie behind the composed text in the layout. The column itself
// stays in front of it, which lets cursorToX add inPreedit to step into that text.
int CodeLineLayout::preeditShift(int piece, int local) const {
    if (m_preeditColumn < 0 || pieceAt(m_preeditColumn) != piece) {
        return 0;
    }
    return local > m_preeditColumn - pieceStart(piece) ? int(m_preedit.size()) : 0;
}

// The layout belongs to this object: the pointer is good for as long as the object lives.
QTextLayout* CodeLineLayout::piece(int piece) {
    auto& slot = m_layouts[size_t(piece)];
    if (slot) {
        return slot.get();
    }
    const int start = pieceStart(piece);
    const int end = pieceEnd(piece);
    slot = std::make_unique<QTextLayout>(m_text.mid(start, end - start), m_font);
    QTextLayout* layout = slot.get();
    layout->setTextOption(m_option);
    layout->setCacheEnabled(true);
    QList<QTextLayout::FormatRange> formats;
    for (const QTextLayout::FormatRange& range : m_formats) {
        // Ranges count from the line's start, a layout's from its piece's: columns 60 to 70 become
        // 60 to 64 in a piece [0, 64) and 0 to 6 in the next.
        const int from = std::max(range.start, start);
        const int to = std::min(range.start + range.length, end);
        if (from < to) {
            formats.append({from - start, to - from, range.format});
        }
    }
    if (m_preeditColumn >= 0 && pieceAt(m_preeditColumn) == piece) {
        // The colours move past the pre-edit text, which keeps its own formats.
        const int at = m_preeditColumn - start;
        layout->setPreeditArea(at, m_preedit);
        const int shift = int(m_preedit.size());
        for (QTextLayout::FormatRange& range : formats) {
            // With 3 characters composed at 5, a range starting at 5 moves to 8, and one from 2 to
            // 8 grows to end at 11.
            if (range.start >= at) {
                range.start += shift;
            } else if (range.start + range.length > at) {
                range.length += shift;
            }
        }
        for (QTextLayout::FormatRange range : m_preeditFormats) {
            range.start += at;
            formats.append(range);
        }
    }
    layout->setFormats(formats);
    layout->beginLayout();
    // One line takes the whole piece, so the queries below can read lineAt(0).
    layout->createLine();
    layout->endLayout();
    return layout;
}

qreal CodeLineLayout::cursorToX(int column, int inPreedit) {
    column = std::clamp(column, 0, length());
    const int at = pieceAt(column);
    const int local = column - pieceStart(at);
    return pieceX(at) + piece(at)->lineAt(0).cursorToX(local + preeditShift(at, local) + inPreedit);
}

int CodeLineLayout::xToCursor(qreal x) {
    if (x <= 0) {
        return 0;
    }
    const int at = pieceAtX(x);
    int local = piece(at)->lineAt(0).xToCursor(x - pieceX(at));
    if (m_preeditColumn >= 0 && pieceAt(m_preeditColumn) == at) {
        // A point on the pre-edit text is its column.
        const int preeditAt = m_preeditColumn - pieceStart(at);
        if (local > preeditAt) {
            // With 3 characters composed at 10, a hit at 12 gives 10 and a hit at 15 gives 12.
            local = std::max(preeditAt, local - int(m_preedit.size()));
        }
    }
    return pieceStart(at) + local;
}

int CodeLineLayout::nextCursorPosition(int column, QTextLayout::CursorMode mode) {
    if (column >= length()) {
        return length();
    }
    const int at = pieceAt(column);
    const int start = pieceStart(at);
    return start + piece(at)->nextCursorPosition(column - start, mode);
}

int CodeLineLayout::previousCursorPosition(int column, QTextLayout::CursorMode mode) {
    if (column <= 0) {
        return 0;
    }
    // Looks up the character before column: at a piece's start, the step back has to happen in the
    // piece before, from its end.
    const int at = pieceAt(column - 1);
    const int start = pieceStart(at);
    return start + piece(at)->previousCursorPosition(column - start, mode);
}

qreal CodeLineLayout::width() {
    if (pieceCount() == 1) {
        // A single piece is laid out for its exact width. A longer line adds up advances, so that
        // asking for its width lays nothing out.
        return piece(0)->lineAt(0).naturalTextWidth();
    }
    const int last = pieceCount() - 1;
    return pieceX(last) + m_advances.advance(QStringView(m_text).mid(pieceStart(last)));
}

int CodeLineLayout::laidOut() const {
    return int(std::count_if(m_layouts.begin(), m_layouts.end(),
                             [](const auto& layout) { return layout != nullptr; }));
}

} // namespace app::kit
