/*
 * Maps USB HID usage codes to key captions through one table, which is built on the first request
 * and shared by the lookup and the count.
 */
#include "kit/key_labels.h"

#include "models/hid_usage.h"

#include <QHash>

namespace app::kit {

namespace {

QHash<int64_t, QString> buildKnownKeyLabels() {
    using namespace hid;
    QHash<int64_t, QString> labels;
    // Relies on the letter usages being consecutive: i = 2 pairs kKeyA + 2 with "C".
    for (int64_t i = 0; i <= kKeyZ - kKeyA; ++i) {
        labels.insert(kKeyA + i, QString(QChar(char16_t(u'A' + i))));
    }
    for (int64_t i = 0; i <= kDigit9 - kDigit1; ++i) {
        labels.insert(kDigit1 + i, QString::number(i + 1));
    }
    // HID places 0 after 9, so it cannot be part of the loop, which starts at 1.
    labels.insert(kDigit0, QStringLiteral("0"));
    for (int64_t i = 0; i <= kF12 - kF1; ++i) {
        labels.insert(kF1 + i, QStringLiteral("F%1").arg(i + 1));
    }
    // The left and right variants of a modifier share one caption, so a label does not identify a
    // single usage.
    const std::pair<int64_t, const char16_t*> named[] = {
        {kEnter, u"ENTER"},
        {kEscape, u"ESCAPE"},
        {kBackspace, u"BACKSPACE"},
        {kTab, u"TAB"},
        {kSpace, u"SPACE"},
        {kMinus, u"-"},
        {kEqual, u"="},
        {kBracketLeft, u"["},
        {kBracketRight, u"]"},
        {kBackslash, u"\\"},
        {kSemicolon, u";"},
        {kQuote, u"\""},
        {kBackquote, u"`"},
        {kComma, u","},
        {kPeriod, u"."},
        {kSlash, u"/"},
        {kCapsLock, u"CAPSLOCK"},
        {kHome, u"HOME"},
        {kPageUp, u"PAGEUP"},
        {kDelete, u"DELETE"},
        {kEnd, u"END"},
        {kPageDown, u"PAGEDOWN"},
        {kArrowRight, u"→"},
        {kArrowLeft, u"←"},
        {kArrowDown, u"↓"},
        {kArrowUp, u"↑"},
        {kControlLeft, u"CTRL"},
        {kControlRight, u"CTRL"},
        {kShiftLeft, u"SHIFT"},
        {kShiftRight, u"SHIFT"},
        {kAltLeft, u"ALT"},
        {kAltRight, u"ALT"},
        {kMetaLeft, u"WIN"},
        {kMetaRight, u"WIN"},
        {kFn, u"FN"},
    };
    for (const auto& [usage, label] : named) {
        labels.insert(usage, QString::fromUtf16(label));
    }
    return labels;
}

const QHash<int64_t, QString>& knownKeyLabels() {
    // The static is initialised once, even when threads race to the first call.
    static const QHash<int64_t, QString> labels = buildKnownKeyLabels();
    return labels;
}

} // namespace

QString keyLabel(int64_t usage) {
    return knownKeyLabels().value(usage, QStringLiteral("Unknown"));
}

int knownKeyLabelCount() {
    // Counts usages, not distinct texts: the two CTRL keys add two.
    return int(knownKeyLabels().size());
}

} // namespace app::kit
