/*
 * Collects small text helpers: random ids, copy labels, download names, release notes, version
 * comparison, locale names, file names and durations. The methods of Utils keep no state between
 * calls; the parsing they need sits in the local functions, where headerParameters feeds
 * getFileNameForDisposition and versionKey feeds compareVersions. Malformed versions throw a
 * FormatError, while absent optional input gives an empty result or a default text.
 */
#include "common/base/utils.h"

#include "common/base/brand.h"
#include "common/base/datetime.h"
#include "common/base/ecma_regex.h"
#include "common/base/errors.h"

#include <QRandomGenerator>
#include <QUrl>
#include <QUuid>
#include <array>
#include <cmath>

namespace app {

QString Utils::id() {
    auto* random = QRandomGenerator::global();
    QString text = QString::number(nowMicros());
    // The random letters tell apart ids made in the same microsecond.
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
    // bounded excludes its upper limit, so the length is 20 to 200.
    const int length = 20 + random->bounded(181);
    QString text;
    text.reserve(length);
    for (int i = 0; i < length; ++i) {
        if (random->bounded(2) == 1) {
            text += QChar(kLatin[random->bounded(62)]);
        } else {
            // Picks from U+4E00 to U+9FA5, Chinese characters that each fit in one QChar, so the
            // text has exactly the chosen length.
            text += QChar(char16_t(0x4E00 + random->bounded(20902)));
        }
    }
    return text;
}

namespace {

// Adds one to a decimal text of any length: "99" gives "100", "007" gives "8".
QString incrementDecimal(QStringView digits) {
    // The last digit stays even when it is "0", so "00" gives "1".
    while (digits.size() > 1 && digits.front() == u'0') {
        digits = digits.mid(1);
    }
    QString text = digits.toString();
    // Working on the text avoids any integer limit. Trailing nines turn to zeros until a smaller
    // digit takes the carry: "199" gives "200". If none does, a "1" goes in front.
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        if (text[i] != u'9') {
            text[i] = QChar(text[i].unicode() + 1);
            return text;
        }
        text[i] = u'0';
    }
    return QLatin1Char('1') + text;
}

struct HeaderParameter {
    QString name; // lower case
    QString value;
};

// The ";"-separated parameters after the first element of a header value; quoted values are
// unquoted with their backslash escapes resolved.
QList<HeaderParameter> headerParameters(const QString& value) {
    QList<HeaderParameter> out;
    qsizetype i = value.indexOf(QLatin1Char(';'));
    // At the top of each round i stands on a ";" or is -1 when no parameter follows.
    while (i >= 0 && i < value.size()) {
        ++i; // past ';'
        const qsizetype nameEnd = [&] {
            qsizetype j = i;
            while (j < value.size() && value[j] != u'=' && value[j] != u';') {
                ++j;
            }
            return j;
        }();
        HeaderParameter parameter;
        parameter.name = value.mid(i, nameEnd - i).trimmed().toLower();
        // A name that ends at ";" has no value and is kept with an empty one; i then already
        // stands on the next separator.
        i = nameEnd;
        if (i < value.size() && value[i] == u'=') {
            ++i;
            while (i < value.size() && value[i].isSpace()) {
                ++i;
            }
            if (i < value.size() && value[i] == u'"') {
                // A ";" inside the quotes belongs to the value, and a backslash makes the next
                // character literal, even a quote. If the closing quote is missing, the value runs
                // to the end of the text.
                for (++i; i < value.size() && value[i] != u'"'; ++i) {
                    if (value[i] == u'\\' && i + 1 < value.size()) {
                        ++i;
                    }
                    parameter.value += value[i];
                }
                // Skips whatever stands between the closing quote and the next separator.
                i = value.indexOf(QLatin1Char(';'), i);
            } else {
                const qsizetype end = value.indexOf(QLatin1Char(';'), i);
                parameter.value = value.mid(i, end < 0 ? -1 : end - i).trimmed();
                i = end;
            }
        } else if (i >= value.size()) {
            i = -1;
        }
        // Drops the nameless entry that a trailing ";" or ";;" leaves.
        if (!parameter.name.isEmpty()) {
            out << parameter;
        }
    }
    return out;
}

// The first of several equal names wins. name must be lower case, as the stored names are.
std::optional<QString> parameterValue(const QList<HeaderParameter>& parameters,
                                      QLatin1StringView name) {
    for (const auto& parameter : parameters) {
        if (parameter.name == name) {
            return parameter.value;
        }
    }
    return std::nullopt;
}

int64_t versionPart(QStringView part, const QString& version) {
    const QStringView digits = part.startsWith(u'+') || part.startsWith(u'-') ? part.mid(1) : part;
    // Digits are checked here because toLongLong also accepts surrounding spaces. A number too
    // large for 64 bits leaves ok false and throws as well.
    const bool decimal =
        !digits.isEmpty() &&
        std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    bool ok = false;
    const int64_t value = decimal ? part.toLongLong(&ok, 10) : 0;
    if (!ok) {
        throw FormatError(QStringLiteral("Invalid version: ") + version);
    }
    return value;
}

// Turns "1.2.3+45" into {1, 2, 3, 45}. Absent parts count as 0, so "1.2" equals "1.2.0+0"; core
// parts after the third are ignored. An empty part, as in "1..2" or after a final "+", throws, and
// so does a suffix such as "3-beta".
std::array<int64_t, 4> versionKey(const QString& version) {
    const qsizetype plus = version.indexOf(QLatin1Char('+'));
    const QStringView core = QStringView(version).left(plus < 0 ? version.size() : plus);
    const auto parts = core.split(QLatin1Char('.'));
    std::array<int64_t, 4> key{0, 0, 0, 0};
    for (qsizetype i = 0; i < std::min<qsizetype>(parts.size(), 3); ++i) {
        key[size_t(i)] = versionPart(parts[i], version);
    }
    if (plus >= 0) {
        key[3] = versionPart(QStringView(version).mid(plus + 1), version);
    }
    return key;
}

// Euclidean remainder, so that the result is never negative.
double modulo(double x, double m) {
    return x - m * std::floor(x / m);
}

} // namespace

// "Note" gives "Note(1)" and "Note(9)" gives "Note(10)". Only the counter at the end changes:
// "Note(1)(2)" gives "Note(1)(3)".
QString Utils::getOverwriteLabel(const QString& label) {
    // "$" is the very end: a counter before a final line break is no counter.
    static const EcmaRegex counter(u"\\((\\d+)\\)$");
    EcmaRegex::Match match;
    if (!counter.find(label, 0, match)) {
        return label + QStringLiteral("(1)");
    }
    return label.left(match.start()) + QLatin1Char('(') +
           incrementDecimal(QStringView(label).mid(match.start(1), match.end(1) - match.start(1))) +
           QLatin1Char(')');
}

std::optional<QString> Utils::getFileNameForDisposition(const std::optional<QString>& value) {
    if (!value) {
        return std::nullopt;
    }
    const auto parameters = headerParameters(*value);
    // The extended form wins wherever it stands in the header. In UTF-8''a%20b.txt the part after
    // the two quotes is decoded to "a b.txt"; without those two quotes the plain filename is used.
    if (const auto extended = parameterValue(parameters, QLatin1StringView("filename*"))) {
        const QStringList pieces = extended->split(QStringLiteral("''"));
        if (pieces.size() >= 2) {
            return QUrl::fromPercentEncoding(pieces[1].toUtf8());
        }
    }
    return parameterValue(parameters, QLatin1StringView("filename"));
}

QStringList Utils::parseReleaseBody(const std::optional<QString>& body) {
    QStringList items;
    if (!body) {
        return items;
    }
    // An item ends before "\r" as well as "\n": release notes often have "\r\n" line ends.
    static const EcmaRegex bullet(u"- \\s*(.*)");
    EcmaRegex::Match match;
    // Each match takes at least the "- ", so from always advances and the loop ends.
    for (qsizetype from = 0; bullet.find(*body, from, match); from = match.end()) {
        // A bullet with no text after it gives no item.
        if (match.end(1) > match.start(1)) {
            items << body->mid(match.start(1), match.end(1) - match.start(1));
        }
    }
    return items;
}

int Utils::compareVersions(const QString& a, const QString& b) {
    const auto keyA = versionKey(a);
    const auto keyB = versionKey(b);
    // The parts are compared as numbers from the most significant on, so "1.10.0" is above
    // "1.9.0"; the build number after "+" decides only when the first three are equal.
    for (size_t i = 0; i < keyA.size(); ++i) {
        if (keyA[i] != keyB[i]) {
            return keyA[i] < keyB[i] ? -1 : 1;
        }
    }
    return 0;
}

std::optional<LocaleName> Utils::getLocaleForString(const std::optional<QString>& text) {
    if (!text) {
        return std::nullopt;
    }
    const QStringList pieces = text->split(QLatin1Char('_'));
    // With two pieces the second fills the last field, as in "en_US"; the middle field is set only
    // by three, as in "zh_Hans_CN". Four or more pieces are no locale.
    switch (pieces.size()) {
    case 1:
        return LocaleName{pieces[0], std::nullopt, std::nullopt};
    case 2:
        return LocaleName{pieces[0], std::nullopt, pieces[1]};
    case 3:
        return LocaleName{pieces[0], pieces[1], pieces[2]};
    default:
        return std::nullopt;
    }
}

// lister must hold a function, as calling an empty std::function throws. Passing it in lets a
// caller replace the system's list.
QString Utils::getLocalIpAddress(const NetworkInterfaceLister& lister) {
    return pickLocalIpAddress(lister());
}

QString Utils::getBackupFileName(const QDateTime& now) {
    return brandValues().displayName + QStringLiteral("_backup_") + show(now) +
           QStringLiteral(".zip");
}

QString Utils::logFile(const QDateTime& now) {
    return brandValues().displayName + QLatin1Char('_') + show(now) + QStringLiteral(".log");
}

QString Utils::getTimeDifference(const QDateTime& moment, const QDateTime& now) {
    // A moment after now counts as no time passed. For 3725 seconds the result is "01:02:05".
    const int64_t seconds = std::max<int64_t>(0, moment.msecsTo(now) / 1000);
    return getDateStringLast2(seconds / 3600) + QLatin1Char(':') +
           getDateStringLast2(seconds / 60 % 60) + QLatin1Char(':') +
           getDateStringLast2(seconds % 60);
}

QString Utils::getTimeText(std::optional<int64_t> milliseconds) {
    if (!milliseconds) {
        return QStringLiteral("00:00:00");
    }
    const double seconds = double(*milliseconds) / 1000;
    const auto hours = int64_t(std::floor(seconds / 3600));
    // Two digits cannot show more hours, so 100 hours and above stay at the largest text.
    if (hours > 99) {
        return QStringLiteral("99:59:59");
    }
    return getDateStringLast2(hours) + QLatin1Char(':') +
           getDateStringLast2(int64_t(std::floor(modulo(seconds / 60, 60)))) + QLatin1Char(':') +
           getDateStringLast2(int64_t(std::floor(modulo(seconds, 60))));
}

// The added zero pads one digit, and right(2) drops it again for two: 5 gives "05", 12 gives "12".
QString Utils::getDateStringLast2(int64_t number) {
    return (QLatin1Char('0') + QString::number(number)).right(2);
}

Utils& utils() {
    static Utils instance;
    return instance;
}

} // namespace app
