/*
 * Writes Json values as YAML and checks the text in two ways: against an exact expected string,
 * and by reading it back. expectRoundTrip is the centre of the second way: it encodes a value
 * once, gives the text to parseYaml and to yaml-cpp, and compares each result with the original
 * through sameValue, which is stricter than Json equality. Two independent readers keep a mistake
 * shared by our writer and our reader from passing. One list of awkward texts serves both the
 * fixed and the generated documents.
 */
#include "common/data/yaml_writer.h"

#include "common/data/record.h"
#include "common/data/yaml_reader.h"

#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>

#include <cmath>
#include <random>

namespace app {
namespace {

std::string encode(const Json& v) {
    return yaml().encodeUtf8(v);
}

// The value yaml-cpp, an independent reader, finds in the text. Quoted and block scalars are
// texts; the emitter writes plain scalars only for null, booleans and numbers, which yaml-cpp
// converts itself.
Json fromYamlCpp(const YAML::Node& node) {
    switch (node.Type()) {
    case YAML::NodeType::Map: {
        Json o = Json::object();
        for (const auto& entry : node) {
            // The raw text of the key is used without resolving it, because a Json key is a text:
            // 1 and true stay "1" and "true".
            o[entry.first.Scalar()] = fromYamlCpp(entry.second);
        }
        return o;
    }
    case YAML::NodeType::Sequence: {
        Json a = Json::array();
        for (const auto& item : node) {
            a.push_back(fromYamlCpp(item));
        }
        return a;
    }
    case YAML::NodeType::Scalar: {
        const std::string& s = node.Scalar();
        // yaml-cpp marks quoted and block scalars with the tag "!", so this test has to come
        // before any look at the content. Otherwise the text "7890" would turn into a number.
        if (node.Tag() == "!") {
            return s;
        }
        // The switch words are written plain; as a YAML 1.2 reader we take them as texts.
        for (const char* word :
             {"on", "On", "ON", "off", "Off", "OFF", "yes", "Yes", "YES", "no", "No", "NO"}) {
            if (s == word) {
                return s;
            }
        }
        // No other spelling is accepted as a boolean, so a different one would fall through to the
        // number conversions and fail there.
        if (s == "true" || s == "false") {
            return s == "true";
        }
        // A number without any of these characters is an integer: "2.0", ".inf" and ".nan" all
        // contain one, "7890" does not. Negative integers are read as signed, the others as
        // unsigned, as 18446744073709551615 does not fit a signed type.
        if (s.find_first_of(".en") == std::string::npos) {
            if (s[0] == '-') {
                return node.as<int64_t>();
            }
            return node.as<uint64_t>();
        }
        return node.as<double>();
    }
    case YAML::NodeType::Null:
        return nullptr;
    case YAML::NodeType::Undefined:
        break;
    }
    // Only an undefined node gets here. expectRoundTrip reports the exception as a failure.
    throw std::runtime_error("undefined node");
}

Json readWithYamlCpp(const std::string& text) {
    return fromYamlCpp(YAML::Load(text));
}

// Equality that also holds for NaN and tells -0.0 from 0.0.
bool sameValue(const Json& a, const Json& b) {
    // If one side is a real, both must be. Plain Json equality would let 2.0 come back as the
    // integer 2.
    if (a.is_number_float() || b.is_number_float()) {
        if (!a.is_number_float() || !b.is_number_float()) {
            return false;
        }
        const double x = a.get<double>();
        const double y = b.get<double>();
        return (std::isnan(x) && std::isnan(y)) || (x == y && std::signbit(x) == std::signbit(y));
    }
    // Signed and unsigned integers may stand for each other: a 0 built from an int is signed,
    // while a reader may return it unsigned. Their values are still compared at the end.
    if (a.type() != b.type() && !(a.is_number_integer() && b.is_number_integer())) {
        return false;
    }
    if (a.is_object()) {
        if (a.size() != b.size()) {
            return false;
        }
        // Walks both maps in step, so the same keys in another order count as different. The size
        // check above keeps ib from running past its end.
        for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
            if (ia.key() != ib.key() || !sameValue(ia.value(), ib.value())) {
                return false;
            }
        }
        return true;
    }
    if (a.is_array()) {
        if (a.size() != b.size()) {
            return false;
        }
        for (size_t i = 0; i < a.size(); ++i) {
            if (!sameValue(a[i], b[i])) {
                return false;
            }
        }
        return true;
    }
    return a == b;
}

// Both readers find the value again in the emitted text.
void expectRoundTrip(const Json& value) {
    // Outside the try blocks, so an exception from the writer ends the whole test and is not
    // blamed on a reader.
    const std::string text = encode(value);
    Json ours;
    try {
        ours = parseYaml(std::string_view(text));
    } catch (const std::exception& e) {
        ADD_FAILURE() << "our reader failed: " << e.what() << "\n" << text;
        // There is nothing to compare after a failed parse, and yaml-cpp is not asked about this
        // text either.
        return;
    }
    EXPECT_TRUE(sameValue(ours, value)) << "our reader\nwritten: " << value.dump() << "\nyaml:\n"
                                        << text << "\nread: " << ours.dump();
    Json theirs;
    try {
        // Covers both the parse and the conversion in fromYamlCpp, so a scalar that yaml-cpp
        // cannot convert is reported here together with the text.
        theirs = readWithYamlCpp(text);
    } catch (const std::exception& e) {
        ADD_FAILURE() << "yaml-cpp failed: " << e.what() << "\n" << text;
        return;
    }
    EXPECT_TRUE(sameValue(theirs, value)) << "yaml-cpp\nwritten: " << value.dump() << "\nyaml:\n"
                                          << text << "\nread: " << theirs.dump();
}

TEST(YamlEncode, WritesBlockStyle) {
    struct Case {
        const char* name;
        Json value;
        const char* yaml;
    };
    // The mark of a text block follows from its trailing line breaks: |- for none, | for one, |+
    // for more, so "a\n\n" is written with |+. Texts that a block would alter, such as one with a
    // leading space or a carriage return, are quoted instead. Switch words stay plain as values
    // but are quoted as keys, hence "on": OFF. A list or map inside a list starts on the line of
    // its dash.
    const Case cases[] = {
        {"scalars in a map", Json::parse(R"({"port": 7890, "mode": "rule"})"),
         "port: 7890\nmode: \"rule\"\n"},
        {"keys that look like other things",
         Json::parse(R"({"true": 1, "1.5": 2, "- a": 3, "": 4, "a: b": 5, "a #b": 6})"),
         "\"true\": 1\n\"1.5\": 2\n\"- a\": 3\n\"\": 4\n\"a: b\": 5\n\"a #b\": 6\n"},
        {"empty containers", Json::parse(R"({"key": [], "map": {}, "list": [[], {}]})"),
         "key: []\nmap: {}\nlist:\n  - []\n  - {}\n"},
        {"text block without final break", Json::parse(R"({"key": "a\nb"})"),
         "key: |-\n  a\n  b\n"},
        {"text block with final break", Json::parse(R"({"key": "a\n\n  b\n"})"),
         "key: |\n  a\n\n    b\n"},
        {"text block keeping trailing breaks", Json::parse(R"({"key": "a\n\n"})"),
         "key: |+\n  a\n\n"},
        {"nesting", Json::parse(R"({"proxies": [{"name": "a", "port": 1, "ws-opts": {"path": "/"}},
                                     {"name": "b", "alpn": ["h2", "http/1.1"]}],
                         "nested": [[1, 2], ["x"]], "n": null, "t": true, "f": 2.0})"),
         "proxies:\n"
         "  - name: \"a\"\n"
         "    port: 1\n"
         "    ws-opts:\n"
         "      path: \"/\"\n"
         "  - name: \"b\"\n"
         "    alpn:\n"
         "      - \"h2\"\n"
         "      - \"http/1.1\"\n"
         "nested:\n"
         "  - - 1\n"
         "    - 2\n"
         "  - - \"x\"\n"
         "\"n\": null\n"
         "t: true\n"
         "f: 2.0\n"},
        {"block in a list", Json::parse(R"(["a\nb", {"k": "c\nd"}])"),
         "- |-\n  a\n  b\n- k: |-\n    c\n    d\n"},
        {"plain keys", Json::parse(R"({"mixed-port": 1, "🇭🇰 香港": 2, "a-b:c": 3, "-x": 4})"),
         "mixed-port: 1\n🇭🇰 香港: 2\na-b:c: 3\n-x: 4\n"},
        {"switch words plain, as a hand-written profile has them",
         Json::parse(R"({"ipv6": "on", "find-process-mode": "off", "a": ["yes", "No", "ON"],
                         "y": "y", "onion": "onion", "on": "OFF"})"),
         "ipv6: on\nfind-process-mode: off\na:\n  - yes\n  - No\n  - ON\n\"y\": \"y\"\n"
         "onion: \"onion\"\n\"on\": OFF\n"},
        {"top-level scalar", Json("x"), "\"x\"\n"},
        {"top-level block", Json("a\nb"), "|-\n  a\n  b\n"},
        {"top-level empty list", Json::array(), "[]\n"},
        {"escapes",
         Json::parse(R"({"k": "q\"b\\t\tc\r\u0001\u007f\u0085\u00a0\u2028\ufeff\uffff"})"),
         "k: \"q\\\"b\\\\t\\tc\\r\\x01\\x7F\\x85\u00a0\\u2028\\uFEFF\\uFFFF\"\n"},
        {"multi-line text a block would change",
         Json::parse(R"({"a": " lead\nx", "b": "trail \nx", "c": "x\r\ny", "d": "\n"})"),
         "a: \" lead\\nx\"\nb: \"trail \\nx\"\nc: \"x\\r\\ny\"\nd: \"\\n\"\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(encode(c.value), c.yaml) << c.name;
        // Each expected text is also read back, so a row cannot fix output that a reader
        // understands differently.
        expectRoundTrip(c.value);
    }
}

TEST(YamlEncode, RealsReadBackExactly) {
    // Includes both ends of the range, 5e-324 and 1.7976931348623157e308, and values such as 0.1
    // and 1.0 / 3.0 that need many digits or careful rounding to come back unchanged.
    const double values[] = {0.0,
                             -0.0,
                             2.0,
                             -2.5,
                             0.1,
                             1.0 / 3.0,
                             1e20,
                             1.5e-7,
                             123456789.0,
                             5e-324,
                             1.7976931348623157e308,
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()};
    for (double d : values) {
        const std::string text = encode(Json{{"v", d}});
        // Cuts "v: " from the front and the line break from the end: "v: 2.0\n" has 7 characters,
        // and 3 of them from position 3 are "2.0".
        const std::string written = text.substr(3, text.size() - 4);
        // Every real keeps a fractional part or is one of the special forms.
        EXPECT_TRUE(written.find('.') != std::string::npos) << written;
        expectRoundTrip(Json{{"v", d}, {"list", {d}}});
    }
    // The largest unsigned and the smallest signed value do not fit one common 64-bit type, so
    // both signs need their own path through writer and readers.
    expectRoundTrip(Json{{"max", std::numeric_limits<uint64_t>::max()},
                         {"min", std::numeric_limits<int64_t>::min()},
                         {"zero", 0}});
}

// Texts that change meaning when written carelessly.
const std::vector<std::string>& hostileTexts() {
    // Built once and returned by reference, so callers can hold on to it. The generated documents
    // pick from it by index, so adding, removing or moving an entry changes all of them. The last
    // two entries pass a length because a plain literal would end at the zero byte.
    static const std::vector<std::string> texts = {
        "",
        " ",
        "  ",
        "a ",
        " a",
        "\t",
        "a\tb",
        "\n",
        "\n\n",
        "a\n",
        "a\n\n",
        "a\n\n\n",
        "\na",
        "\n\na",
        "\n a",
        " a\nb",
        "a\n b",
        "a \nb",
        "a\n ",
        "a\r",
        "a\r\nb",
        "\r",
        "#",
        "a #b",
        "a#b",
        "a: b",
        "a:",
        "a:b",
        ":",
        ": a",
        "-",
        "- ",
        "- a",
        "-a",
        "--",
        "---",
        "--- a",
        "...",
        "?",
        "? a",
        "?a",
        "&a",
        "*a",
        "!a",
        "!!str",
        "'",
        "'a'",
        "\"",
        "\"a\"",
        "`a`",
        "%a",
        "@a",
        "|",
        ">",
        "{",
        "}",
        "[",
        "]",
        "[a]",
        "{a: 1}",
        ",",
        "a,b",
        "<<",
        "=",
        "~",
        "null",
        "Null",
        "NULL",
        "nUll",
        "true",
        "True",
        "TRUE",
        "tRue",
        "false",
        "yes",
        "Yes",
        "YES",
        "yEs",
        "no",
        "No",
        "NO",
        "on",
        "On",
        "ON",
        "off",
        "Off",
        "OFF",
        "y",
        "Y",
        "n",
        "N",
        "0",
        "7890",
        "-1",
        "+1",
        "1.5",
        ".5",
        "5.",
        "1e3",
        "1E3",
        "1e+3",
        "-1.5e-3",
        "0x1F",
        "0X1F",
        "0o17",
        "017",
        "0b101",
        "1_000",
        "1:20",
        "-1:20:30",
        "1:20.5",
        ".inf",
        "-.inf",
        "+.INF",
        ".nan",
        ".NaN",
        ".NAN",
        "1.2.3.4",
        "127.0.0.1",
        "\\",
        "\\n",
        "a\\b",
        "\x01",
        "\x1f",
        "\x7f",
        "\xc2\x85",
        "\xc2\x9f",
        "\xc2\xa0",
        "a\xc2\xa0",
        "\xe2\x80\xa8",
        "\xe2\x80\xa9",
        "\xef\xbb\xbf",
        "\xef\xbf\xbe",
        "\xef\xbf\xbf",
        "\xf0\x9f\x87\xad\xf0\x9f\x87\xb0 香港 01",
        "DOMAIN-SUFFIX,example.com,Proxy",
        "http://example.com/a?b=c#d",
        "ss://YWVz@h:1#n",
        "#!/bin/sh\necho hi\n",
        "line one\n  indented\nlast\n",
        "a\tb\nc",
        std::string(1, '\0'),
        std::string("a\0b", 3),
    };
    return texts;
}

TEST(YamlEncode, HostileTextsReadBackAsKeysAndValues) {
    for (const auto& t : hostileTexts()) {
        // The text is traced as JSON, which shows control characters as escapes.
        SCOPED_TRACE(Json(t).dump());
        expectRoundTrip(Json(t));
        expectRoundTrip(Json{{"v", t}});
        expectRoundTrip(Json{{t, "v"}});
        // Nested braces become a map when every element is a pair that starts with a text, so this
        // is t holding a map of t to t. In the next line the elements are mixed, so they form a
        // list.
        expectRoundTrip(Json{{t, {{t, t}}}});
        expectRoundTrip(Json{{"list", {t, Json{{t, t}}, {t}}}});
    }
}

TEST(YamlEncode, LongKeysReadBack) {
    // YAML limits a key written on one line before its colon to 1024 characters, so the lengths
    // lie on both sides of that. The key multi is longer still, 2001 characters for n = 1000, and
    // contains a line break.
    for (size_t n : {1000u, 1001u, 1100u, 5000u}) {
        const std::string key(n, 'k');
        const std::string multi = key + "\n" + key;
        expectRoundTrip(Json{{key, 1}, {"next", 2}});
        // Places a map, a list and a text block behind the keys, since each kind of value
        // continues differently after a key.
        expectRoundTrip(Json{{key, {{"a", 1}}}, {multi, {1, 2}}, {"k2", "a\nb"}});
        expectRoundTrip(Json::array({Json{{key, "a\nb"}, {"x", key}}}));
    }
}

TEST(YamlEncode, GeneratedDocumentsReadBack) {
    // The fixed seed lets a failing document come up again on the next run.
    std::mt19937 rng(7);
    const auto& texts = hostileTexts();
    // A std::function, because the lambda has to call itself by name. It captures make by
    // reference, so it must not outlive this scope.
    std::function<Json(int)> make = [&](int depth) -> Json {
        // From depth 4 on only kinds 0 to 5 are drawn, which are scalars, so the recursion always
        // ends. Above that, two kinds in eight are containers.
        const unsigned kind = depth >= 4 ? rng() % 6 : rng() % 8;
        switch (kind) {
        case 0:
            return nullptr;
        case 1:
            return bool(rng() % 2);
        case 2:
            // The draws have 32 bits, so the result lies between -12884901885 and 4294967295:
            // often negative, often beyond 32 bits, and never overflowing.
            return int64_t(rng()) - int64_t(rng()) * 3;
        case 3: {
            // Scales the difference by 2^-100 to 2^99, which gives very small and very large reals
            // of either sign but no infinity or NaN.
            const double d = std::ldexp(double(rng()) - double(rng()), int(rng() % 200) - 100);
            return d;
        }
        case 4:
        case 5: {
            std::string s;
            // Joins none to three texts. Pieces that are harmless alone can form something new
            // together, such as "a:" followed by " a".
            for (unsigned i = rng() % 4; i > 0; --i) {
                s += texts[rng() % texts.size()];
            }
            return s;
        }
        case 6: {
            Json o = Json::object();
            for (unsigned i = rng() % 5; i > 0; --i) {
                // The same key can be drawn twice. The later value then replaces the earlier one,
                // so the map may have fewer entries than were drawn.
                o[texts[rng() % texts.size()] + texts[rng() % texts.size()]] = make(depth + 1);
            }
            return o;
        }
        default: {
            Json a = Json::array();
            for (unsigned i = rng() % 5; i > 0; --i) {
                a.push_back(make(depth + 1));
            }
            return a;
        }
        }
    };
    for (int i = 0; i < 300; ++i) {
        Json doc = Json::object();
        for (int k = 0; k < 6; ++k) {
            doc["k" + std::to_string(k)] = make(0);
        }
        expectRoundTrip(doc);
    }
}

TEST(YamlEncode, InvalidUtf8Fails) {
    // In order: a lead byte without its continuation, an encoded surrogate, an overlong form, a
    // code point above U+10FFFF, and a byte that cannot occur in UTF-8. Each must be refused both
    // as a value and as a key.
    for (const char* bad : {"\xc3\x28", "\xed\xa0\x80", "\xc0\xaf", "\xf4\x90\x80\x80", "\xff"}) {
        EXPECT_THROW(encode(Json{{"k", bad}}), FormatError) << bad;
        EXPECT_THROW(encode(Json{{bad, 1}}), FormatError) << bad;
    }
    // Here the bytes are not malformed, but the kind of value has no YAML form in this writer, so
    // the error is a TypeError.
    EXPECT_THROW(encode(Json::binary({1, 2})), TypeError);
}

struct Point {
    int x = 0;
    QString label;
    bool operator==(const Point&) const = default;
};

} // namespace

// The unnamed namespace is closed around this line, so whatever the macro declares lands in app
// itself. Point can still be named from here. The fields are written in the order listed, x before
// label, which the test below expects.
APP_RECORD(Point, APP_FIELD(x), APP_FIELD(label))

namespace {

TEST(YamlEncode, WritesTheJsonFormOfRecords) {
    // The record takes the same quoting rules as a Json map, and text outside ASCII stays readable
    // in the QString result.
    EXPECT_EQ(yaml().encode(Point{3, QStringLiteral("香港")}),
              QStringLiteral("x: 3\nlabel: \"香港\"\n"));
    EXPECT_EQ(yaml().encode(Json{{"a", "b"}}), QStringLiteral("a: \"b\"\n"));
}

} // namespace
} // namespace app
