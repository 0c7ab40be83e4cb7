// The content sanitiser and the plan-feature reader on any text: bounded, single-line results.
#include "hosted/panel/hosted_content.h"

#include <cstdlib>

using namespace app;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const int maxRunes : {1, 16, 180}) {
        const QString line = sanitizeHostedContent(text, maxRunes);
        // toUcs4 counts code points, so a character stored as a surrogate pair counts once. One
        // code point beyond the limit is accepted: with maxRunes 16, a result of 17 passes and 18
        // aborts.
        if (line.toUcs4().size() > maxRunes + 1 || line.contains(QLatin1Char('\n'))) {
            std::abort();
        }
    }
    // An empty list is accepted; only the entries returned are checked.
    for (const auto& feature : parseHostedPlanFeatures(text)) {
        if (feature.text.isEmpty() || feature.text.contains(QLatin1Char('\n'))) {
            std::abort();
        }
    }
    (void)decodeHtmlEntities(text);
    return 0;
}
