#include "kit/code_line_layout.h"

#include <QTextLine>
#include <gtest/gtest.h>

namespace app::kit {
namespace {

// A group's member list as subscriptions write it: one line of many flags, CJK and text.
QString memberList(int members) {
    const QString names[] = {QStringLiteral("🇭🇰 香港"), QStringLiteral("🇯🇵 日本"),
                             QStringLiteral("🇺🇸 美国"), QStringLiteral("Deutschland")};
    QStringList items;
    for (int i = 0; i < members; ++i) {
        items << QStringLiteral("\"%1 %2 | 🚀 高速\"").arg(names[i % 4]).arg(i, 4, 10, QChar(u'0'));
    }
    return QStringLiteral("    proxies: [") + items.join(QStringLiteral(", ")) + u']';
}

QFont editorFont() {
    QFont font(QStringLiteral("JetBrains Mono"));
    font.setPixelSize(16);
    return font;
}

// A long line is laid out in pieces, only those asked for; where each piece starts agrees with
// laying the whole line out at once, and the mouse and the cursor agree with each other.
TEST(CodeLineLayout, ALongLineIsLaidOutInPiecesWhereTheWholeLineWouldPlaceThem) {
    const QString text = memberList(300);
    const QFont font = editorFont();
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    CodeAdvances advances(font);
    CodeLineLayout layout(text, font, option, {}, advances);
    ASSERT_GT(layout.pieceCount(), 50);
    EXPECT_EQ(layout.laidOut(), 0);
    EXPECT_EQ(layout.cursorToX(0), 0);
    EXPECT_EQ(layout.laidOut(), 1) << "the start needs the first piece only";

    QTextLayout whole(text, font);
    whole.setTextOption(option);
    whole.beginLayout();
    const QTextLine line = whole.createLine();
    whole.endLayout();
    for (int piece = 1; piece < layout.pieceCount(); ++piece) {
        const int start = layout.pieceStart(piece);
        // Never inside a flag, a surrogate pair or a word.
        EXPECT_TRUE(text[start - 1] == u' ' || !text[start].isLowSurrogate()) << start;
        EXPECT_NEAR(layout.pieceX(piece), line.cursorToX(start), 1.0) << start;
    }
    EXPECT_NEAR(layout.width(), line.naturalTextWidth(), 1.0);
    EXPECT_LT(layout.laidOut(), 3) << "widths come from the characters, not from layouts";

    for (const int column : {0, 7, 1000, 5000, int(text.size()) - 1}) {
        const qreal x = layout.cursorToX(column);
        EXPECT_NEAR(x, line.cursorToX(column), 1.0) << column;
        EXPECT_EQ(layout.xToCursor(x + 0.5), column) << column;
    }
    // The cursor steps over a flag as one character, across pieces too.
    int column = 0;
    while (column < text.size()) {
        const int next = layout.nextCursorPosition(column, QTextLayout::SkipCharacters);
        ASSERT_GT(next, column);
        EXPECT_EQ(next, whole.nextCursorPosition(column)) << column;
        column = next;
    }
    EXPECT_EQ(layout.previousCursorPosition(int(text.size()), QTextLayout::SkipCharacters),
              whole.previousCursorPosition(int(text.size())));
}

TEST(CodeLineLayout, AShortLineOrOneWithTabsIsOnePiece) {
    const QFont font = editorFont();
    CodeAdvances advances(font);
    EXPECT_EQ(
        CodeLineLayout(QStringLiteral("mixed-port: 7890"), font, {}, {}, advances).pieceCount(), 1);
    EXPECT_EQ(
        CodeLineLayout(memberList(50).replace(u' ', u'\t'), font, {}, {}, advances).pieceCount(), 1)
        << "tab stops count from the start of the line";
}

} // namespace
} // namespace app::kit
