/*
 * Corrects a field's text after it has changed, rather than intercepting keys. Each textChanged,
 * and each change of a limit, runs apply, which passes the last accepted text and the current one
 * to limitEdit and writes the result back only if it differs. The last accepted text is what lets
 * an insertion into a full field be undone instead of cutting off its end.
 */
#include "kit/text_input_limits.h"

#include <QTextBoundaryFinder>
#include <QVariant>
#include <algorithm>

namespace app::kit {

namespace {

int characterCount(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int characters = 0;
    while (finder.toNextBoundary() >= 0) {
        ++characters;
    }
    return characters;
}

} // namespace

QString limitText(const QString& text, int limit) {
    if (limit < 0) {
        return text;
    }
    // Boundaries are positions in UTF-16 units, so cutting at one never splits a surrogate pair or
    // a combined emoji.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int characters = 0;
    while (finder.toNextBoundary() >= 0) {
        if (++characters == limit) {
            return text.left(finder.position());
        }
    }
    // The loop counts from 1 and can't match a limit of 0, hence the separate case.
    return limit == 0 ? QString() : text;
}

QString digitsOnlyText(const QString& text) {
    QString digits;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9') {
            digits.append(c);
        }
    }
    return digits;
}

LimitedEdit limitEdit(const QString& before, const QString& after, int cursor, int limit,
                      bool digitsOnly) {
    cursor = std::clamp(cursor, 0, int(after.size()));
    QString kept = after;
    if (digitsOnly) {
        kept = digitsOnlyText(after);
        // Counts the digits left of the cursor: in "1a2" with the cursor at 2 it becomes 1.
        cursor = int(digitsOnlyText(after.left(cursor)).size());
    }
    if (limit < 0 || characterCount(kept) <= limit) {
        return {kept, cursor};
    }
    // Characters typed (or pasted) into a full field, just before the cursor: refused. Any other
    // change (a text set by the screen, a selection replaced) is cut to the limit.
    const int at = cursor - int(kept.size() - before.size());
    // With limit 4, "abcd" turned into "abXcd" with the cursor at 3 gives at = 2; "ab" and "cd"
    // match on both sides, so "abcd" returns with the cursor at 2.
    if (characterCount(before) == limit && at >= 0 && kept.left(at) == before.left(at) &&
        kept.mid(cursor) == before.mid(at)) {
        return {before, at};
    }
    kept = limitText(kept, limit);
    return {kept, std::min(cursor, int(kept.size()))};
}

TextInputLimits::TextInputLimits(QObject* field)
    : QObject(field)
    , m_field(field) {
    // Every text item of Qt Quick has a textChanged signal.
    if (field && field->metaObject()->indexOfSignal("textChanged()") >= 0) {
        connect(field, SIGNAL(textChanged()), this, SLOT(apply()));
    }
}

// The field becomes the parent and so owns the object.
TextInputLimits* TextInputLimits::qmlAttachedProperties(QObject* object) {
    return new TextInputLimits(object);
}

void TextInputLimits::setLimit(int limit) {
    if (limit != m_limit) {
        m_limit = limit;
        emit limitChanged();
        apply();
    }
}

void TextInputLimits::setDigitsOnly(bool on) {
    if (on != m_digitsOnly) {
        m_digitsOnly = on;
        emit digitsOnlyChanged();
        apply();
    }
}

void TextInputLimits::apply() {
    if (!m_field || m_applying) {
        return;
    }
    const QString text = m_field->property("text").toString();
    const int cursor = m_field->property("cursorPosition").toInt();
    const LimitedEdit kept = limitEdit(m_accepted, text, cursor, m_limit, m_digitsOnly);
    m_accepted = kept.text;
    if (kept.text != text) {
        // Writing the text emits textChanged again, and the guard keeps that from re-entering
        // apply.
        m_applying = true;
        m_field->setProperty("text", kept.text);
        // Set after the text, since replacing the text can move the cursor.
        m_field->setProperty("cursorPosition", kept.cursor);
        m_applying = false;
    }
}

} // namespace app::kit
