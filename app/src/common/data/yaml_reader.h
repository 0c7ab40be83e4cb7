#pragma once

// Reading YAML (Clash subscriptions, profiles, overwrite files) into the client's one in-memory
// form, Json (nlohmann::ordered_json).
//
// - Document order of map entries is kept.
// - Plain scalars are resolved by the YAML 1.2 core schema: null ("", "~", null/Null/NULL),
//   booleans (true/True/TRUE, false/False/FALSE), integers (decimal, 0o octal, 0x hex) and reals
//   (decimal with optional exponent, .inf/-.inf/.nan in their three spellings). Everything else,
//   and every quoted or block scalar, is text. Integers that do not fit 64 bits become reals, as
//   they do in the JSON reader.
// - Explicit tags !!str, !!int, !!float, !!bool, !!null are honoured (a value that does not fit
//   its tag is a format error); the non-specific tag "!" makes a scalar text; other tags are
//   ignored and the node is read as if untagged.
// - Map keys are texts: a scalar key is taken as written ("80: x" gives the key "80"); a map or a
//   list as a key is a format error. A repeated key keeps its first position and takes the last
//   value.
// - Anchors and aliases are resolved by copying the anchored value where an alias stands; the
//   anchored value itself is kept once while the document is read. The number of nodes that
//   aliases produce and the estimated memory of the read document are capped (the latter in
//   proportion to the text, within an absolute ceiling), so a document that expands ("billion
//   laughs", large texts repeated by aliases of aliases) fails with a format error instead of
//   exhausting memory.
// - Merge keys "<<" (plain, or tagged !!merge) take a map or a list of maps; they add only the
//   keys the map does not otherwise have, earlier maps of a list winning over later ones, so
//   explicit keys always win. Merged entries take the place of the "<<" entry.
// - Only the first document of a stream is read; what follows it is not looked at. An empty
//   stream reads as null.
// - Malformed text (including invalid UTF-8) fails with YamlFormatError, which carries the
//   1-based line and column.

#include "common/base/errors.h"
#include "common/data/json.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <string_view>

namespace app {

class YamlFormatError : public FormatError {
public:
    YamlFormatError(const std::string& problem, size_t line, size_t column);
    // 1-based position of the problem in the text.
    size_t line() const { return m_line; }
    size_t column() const { return m_column; }

private:
    size_t m_line;
    size_t m_column;
};

struct YamlReadLimits {
    // Nodes that aliases may add to the document, in total.
    size_t maxAliasNodes = 1'000'000;
    // Nesting of maps and lists.
    size_t maxDepth = 512;
    // Estimated memory of the read document, aliases expanded: this many bytes per byte of text,
    // but never less than the floor nor more than the ceiling.
    size_t expandedBytesPerInputByte = 64;
    size_t minExpandedBytes = size_t(16) << 20;
    size_t maxExpandedBytes = size_t(256) << 20;
};

Json parseYaml(std::string_view text, const YamlReadLimits& limits = {});
Json parseYaml(const QByteArray& text, const YamlReadLimits& limits = {});
Json parseYaml(const QString& text, const YamlReadLimits& limits = {});

} // namespace app
