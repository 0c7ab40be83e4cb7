#include "kit/text_input_limits.h"

#include <QTextBoundaryFinder>
#include <QVariant>

namespace app::kit {

QString limitText(const QString& text, int limit) {
    if (limit < 0) {
        return text;
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int characters = 0;
    while (finder.toNextBoundary() >= 0) {
        if (++characters == limit) {
            return text.left(finder.position());
        }
    }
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

TextInputLimits::TextInputLimits(QObject* field)
    : QObject(field)
    , m_field(field) {
    // Every text item of Qt Quick has a textChanged signal.
    if (field && field->metaObject()->indexOfSignal("textChanged()") >= 0) {
        connect(field, SIGNAL(textChanged()), this, SLOT(apply()));
    }
}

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
    QString kept = m_digitsOnly ? digitsOnlyText(text) : text;
    kept = limitText(kept, m_limit);
    if (kept != text) {
        m_applying = true;
        m_field->setProperty("text", kept);
        m_applying = false;
    }
}

} // namespace app::kit
