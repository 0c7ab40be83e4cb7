#pragma once

// Writing configuration values as block-style YAML (runtime configuration for the core, rewritten
// subscriptions). Every text written reads back as the same text, every number as the same
// number, with our reader and with any YAML 1.2 reader (and, but for the switch words below,
// with any YAML 1.1 reader):
//
// - null, true, false; integers in full; reals in their shortest round-trip form with a
//   fractional part ("2.0", "1.0e+20"), .inf, -.inf, .nan;
// - the texts on, off, yes and no (in the spellings On, ON ... of YAML 1.1) plain: YAML 1.2
//   readers take them as texts, and Clash-family cores read them by the type of the field, as a
//   profile written by hand means them;
// - other text values between double quotes, with \" \\ \t \n \r and \xNN / \uNNNN escapes for
// control
//   and non-printable characters (C0, DEL, C1, U+2028, U+2029, U+FEFF, U+FFFE, U+FFFF);
// - a multi-line text as a literal block ("|" when it ends with one line break, "|+" with more,
//   "|-" with none) when a block keeps it exactly; otherwise (carriage returns, tabs,
//   non-printables, trailing spaces on a line, a first line starting with a space, nothing but
//   line breaks) the quoted form with escapes;
// - keys plain unless a plain key could read differently: empty, indicator characters, leading
//   or trailing white space, ": " and " #", anything a YAML 1.1 or 1.2 reader would take for a
//   boolean, null or number ("yes", "Off", "1e3", "0x1F", "1_000", "1:20", ".inf" ...), the merge
//   key "<<", document markers, line breaks and non-printables; those are double-quoted. A key
//   longer than 1000 bytes is written as an explicit key ("? key" / ": value"), since readers
//   limit implicit keys to 1024 characters;
// - a top-level text block is indented by two spaces, as readers need its lines indented.
//
// Texts must be valid UTF-8; anything else fails with FormatError.

#include "common/data/json.h"

#include <QString>
#include <string>

namespace app {

class Yaml {
public:
    QString encode(const Json& value) const;
    // The same text as UTF-8, for writing files without a conversion.
    std::string encodeUtf8(const Json& value) const;

    // Any value with a JSON form (records, lists, maps) is written as that form.
    template <class T>
    requires(!std::is_convertible_v<const T&, const Json&>) QString encode(const T& value)
    const { return encode(toJsonValue(value)); }
};

// The process-wide instance.
Yaml& yaml();

} // namespace app
