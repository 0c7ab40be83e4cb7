#pragma once

// One line of the code editor laid out in pieces. Laying a line out shapes every character of it
// (and, in Qt 6.4, decodes the picture of every colour emoji to learn its width), so a profile's
// line of 14,000 characters costs 60 ms each time. A long line is cut into pieces of a few dozen
// characters at spaces, each laid out only when it comes into view; where a piece starts follows
// from the widths of the characters before it (CodeAdvances), without laying them out. A short
// line is one piece.

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QList>
#include <QString>
#include <QTextLayout>
#include <QTextOption>
#include <array>
#include <memory>
#include <vector>

namespace app::kit {

// The width of text in one font, character by character (a cluster at a time beyond Latin),
// each width measured once.
class CodeAdvances {
public:
    explicit CodeAdvances(const QFont& font = QFont());

    qreal advance(QStringView text);

private:
    QFontMetricsF m_metrics;
    std::array<qreal, 0x300> m_latin{};
    QHash<QString, qreal> m_clusters;
};

class CodeLineLayout {
public:
    // formats colour the line; preedit (an input method's text being composed) shows at
    // preeditColumn with its own formats.
    CodeLineLayout(QString text, const QFont& font, const QTextOption& option,
                   QList<QTextLayout::FormatRange> formats, CodeAdvances& advances,
                   int preeditColumn = -1, QString preedit = {},
                   QList<QTextLayout::FormatRange> preeditFormats = {});
    ~CodeLineLayout();

    int length() const { return int(m_text.size()); }
    int pieceCount() const { return int(m_starts.size()) - 1; }
    int pieceStart(int piece) const { return m_starts[size_t(piece)]; }
    int pieceEnd(int piece) const { return m_starts[size_t(piece) + 1]; }
    // The piece holding column (the last one for the line's end).
    int pieceAt(int column) const;
    // The piece under x (the last one past the line's end).
    int pieceAtX(qreal x);
    // Where piece starts.
    qreal pieceX(int piece);
    bool isLaidOut(int piece) const { return m_layouts[size_t(piece)] != nullptr; }
    // The piece laid out (now, if it was not).
    QTextLayout* piece(int piece);
    // The ascent of the piece's line.
    qreal ascent(int piece) { return this->piece(piece)->lineAt(0).ascent(); }

    // The x of column; inPreedit counts characters into the pre-edit text at column.
    qreal cursorToX(int column, int inPreedit = 0);
    int xToCursor(qreal x);
    int nextCursorPosition(int column, QTextLayout::CursorMode mode);
    int previousCursorPosition(int column, QTextLayout::CursorMode mode);
    // Where the line ends.
    qreal width();
    // How many pieces are laid out.
    int laidOut() const;

private:
    // The offset of the preedit text in piece's layout, or 0.
    int preeditShift(int piece, int local) const;

    QString m_text;
    QFont m_font;
    QTextOption m_option;
    QList<QTextLayout::FormatRange> m_formats;
    CodeAdvances& m_advances;
    int m_preeditColumn = -1;
    QString m_preedit;
    QList<QTextLayout::FormatRange> m_preeditFormats;
    // Where each piece starts, and the line's length last.
    std::vector<int> m_starts;
    // Where the first pieces start on screen; worked out as far as asked.
    std::vector<qreal> m_x;
    std::vector<std::unique_ptr<QTextLayout>> m_layouts;
};

} // namespace app::kit
