/*
 * Converts JSON to and from text and date-times, and reports unreadable input through the app's
 * own exceptions.
 */
#include "common/json.h"

#include "common/datetime.h"

namespace app {

Json JsonCodec<QDateTime>::write(const QDateTime& v) {
    return v.isValid() ? Json(formatIso(v).toStdString()) : Json(nullptr);
}

void JsonCodec<QDateTime>::read(const Json& j, QDateTime& out) {
    if (!j.is_string()) {
        jsonTypeError("date-time text", j);
    }
    // Text without a zone is read as local time, which matches what write produces for local
    // moments.
    const auto parsed = parseIsoLenient(QString::fromStdString(j.get_ref<const std::string&>()));
    if (!parsed) {
        throw JsonReadError({}, "invalid date-time \"" + j.get<std::string>() + "\"");
    }
    out = *parsed;
}

Json parseJson(std::string_view text) {
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        throw FormatError(std::string(e.what()));
    }
}

Json parseJson(const QByteArray& text) {
    return parseJson(std::string_view(text.constData(), size_t(text.size())));
}

std::string dumpJson(const Json& value) {
    // Indent -1 gives one compact line; invalid UTF-8 becomes U+FFFD instead of making dump throw.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace app
