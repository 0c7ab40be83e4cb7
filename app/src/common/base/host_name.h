#pragma once

#include <QStringView>

namespace app {

enum class LetterCase { lowerOnly, any };

// One DNS label: 1 to 63 ASCII letters, digits and hyphens, neither first nor last a hyphen.
bool isDnsLabel(QStringView label, LetterCase letters = LetterCase::any);

// An IP address literal without a zone ("%eth0").
bool isIpLiteral(QStringView host);

// A server's host: an IP literal or DNS labels, 253 characters at most in all.
bool isHostOrAddress(QStringView host, LetterCase letters = LetterCase::any);

// 8-4-4-4-12 hexadecimal digits, with the letter cases allowed.
bool isUuid(QStringView text, LetterCase letters = LetterCase::any);

} // namespace app
