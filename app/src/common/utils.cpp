/*
 * Random and unique texts drawn from the clock, QUuid and Qt's global generator.
 */
#include "common/utils.h"

#include "common/datetime.h"

#include <QRandomGenerator>
#include <QUuid>

namespace app {

QString Utils::id() {
    auto* random = QRandomGenerator::global();
    QString text = QString::number(nowMicros());
    for (int i = 0; i < 8; ++i) {
        text += QChar(u'a' + random->bounded(26));
    }
    return text;
}

QString Utils::uuidV4() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString Utils::generateRandomString() {
    static constexpr char16_t kLatin[] =
        u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    auto* random = QRandomGenerator::global();
    // bounded(181) yields 0 to 180, so the length is 20 to 200.
    const int length = 20 + random->bounded(181);
    QString text;
    text.reserve(length);
    for (int i = 0; i < length; ++i) {
        if (random->bounded(2) == 1) {
            // 62 counts 26 + 26 + 10 characters and so leaves out the array's closing null.
            text += QChar(kLatin[random->bounded(62)]);
        } else {
            // The last offset, 20901, gives U+9FA5.
            text += QChar(char16_t(0x4E00 + random->bounded(20902)));
        }
    }
    return text;
}

} // namespace app
