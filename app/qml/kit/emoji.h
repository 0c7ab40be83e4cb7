#pragma once

// The emoji inside a text (proxy and group names carry flags and pictographs) are drawn with the
// colour emoji font: the text is split into runs of plain text and of emoji sequences.

#include <QFont>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace app::kit {

struct TextSpan {
    QString text;
    bool emoji = false;

    bool operator==(const TextSpan&) const = default;
};

// The runs of text in order; empty runs are left out. Emoji sequences: keycaps, pictographs with
// or without the presentation selector, flags (regional-indicator pairs and tag sequences),
// skin-tone modifiers and joiner sequences.
std::vector<TextSpan> splitEmoji(const QString& text);

// The spans as rich text: HTML-escaped, white space kept, emoji runs in the emoji family.
QString emojiMarkup(const std::vector<TextSpan>& spans, const QString& emojiFamily);

// The longest start of the text that fits width with "…" after it (the text itself when it fits):
// on one line, or wrapped into at most `lines` lines; measured with the emoji runs in the emoji
// family. Sequences are never cut.
QString elideEmojiText(const QString& text, const QFont& font, const QString& emojiFamily,
                       double width, int lines = 1);

class EmojiSpans final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE static bool hasEmoji(const QString& text);
    Q_INVOKABLE static QString markup(const QString& text);
    Q_INVOKABLE static QString elide(const QString& text, const QFont& font, double width,
                                     int lines = 1);
};

} // namespace app::kit
