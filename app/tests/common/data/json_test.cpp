#include "common/data/json.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace app {
namespace {

std::string nested(size_t depth, char open, char close, std::string_view inner = "1") {
    std::string text;
    for (size_t i = 0; i < depth; ++i) {
        text += open;
        if (open == '{') {
            text += "\"k\":";
        }
    }
    text += inner;
    text.append(depth, close);
    return text;
}

TEST(ParseJson, RefusesNestingBeyondTheLimit) {
    // Writing, hashing or emitting a value this deep would overflow the stack.
    for (const char open : {'[', '{'}) {
        const char close = open == '[' ? ']' : '}';
        const std::string deep = nested(100'000, open, close);
        EXPECT_THROW(parseJson(std::string_view(deep)), FormatError) << open;
        EXPECT_THROW(parseJson(std::string_view(nested(kMaxJsonDepth + 1, open, close))),
                     FormatError)
            << open;
        const Json atLimit = parseJson(std::string_view(nested(kMaxJsonDepth, open, close)));
        EXPECT_NO_THROW((void)dumpJson(atLimit)) << open;
    }
}

TEST(ParseJson, BracketsInsideTextsDoNotCount) {
    const std::string brackets(kMaxJsonDepth * 2, '[');
    const std::string text = R"({"a": ")" + brackets + R"(", "b": "\"[[", "c": [1]})";
    const Json value = parseJson(std::string_view(text));
    EXPECT_EQ(value["a"], brackets);
    EXPECT_EQ(value["b"], "\"[[");
    EXPECT_EQ(value["c"], Json::array({1}));
}

TEST(ParseJson, ANumberBeyondADoubleIsMalformedText) {
    for (const char* text : {"1e99999", R"({"n": -1e400})", "[1E+999999]"}) {
        EXPECT_THROW(parseJson(std::string_view(text)), FormatError) << text;
    }
}

// An object of n members "k0".."k<n-1>" whose values are their numbers.
std::string numberedObject(size_t n, std::string_view extra = {}) {
    std::string text = "{";
    for (size_t i = 0; i < n; ++i) {
        text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
    }
    return text + std::string(extra) + "}";
}

// The reader builds objects its own way; what it gives must be what nlohmann's ordered reader
// gives: members in their order, a repeated key in its first place with its last value.
TEST(ParseJson, GivesWhatTheOrderedReaderGives) {
    const std::vector<std::string> texts = {
        R"({"b":1,"a":2,"c":{"z":[],"y":{}}})",
        R"({"a":1,"b":2,"a":3})",
        R"({"a":{"x":1},"b":[{"k":1,"k":2}],"a":{"y":2},"a":null})",
        R"([{"a":1,"a":2},{"a":"t","b":"u","a":"v","b":"w"}])",
        R"({"s":"é 🚀 \u00e9 \ud83d\ude80","n":-0,"f":1.5e3,"u":18446744073709551615})",
        numberedObject(5000),
        numberedObject(40, R"(,"k3":"again","k39":{"k":[1,2]},"new":1,"k3":"last")"),
        "[" + numberedObject(17, R"(,"k0":"x")") + "," + numberedObject(16, R"(,"k15":"y")") + "]",
        "\"text\"",
        " 42 ",
    };
    for (const std::string& text : texts) {
        const Json expected = Json::parse(text);
        const Json read = parseJson(std::string_view(text));
        EXPECT_EQ(dumpJson(read), dumpJson(expected)) << text.substr(0, 120);
        EXPECT_EQ(read, expected) << text.substr(0, 120);
    }
}

// Malformed text fails with the message of nlohmann's own reader.
TEST(ParseJson, MalformedTextFailsAsTheOrderedReaderFails) {
    for (const std::string_view text :
         {"", " ", "{", R"({"a":1,})", R"({"a" 1})", R"({"a":1}x)", R"([1,2)", "nul", "\"\xff\"",
          "\"\\ud800\"", R"({"a":1e99999})", "{} {}"}) {
        std::string expected;
        try {
            (void)Json::parse(text.begin(), text.end());
        } catch (const std::exception& error) {
            expected = error.what();
        }
        ASSERT_FALSE(expected.empty()) << text;
        try {
            (void)parseJson(text);
            ADD_FAILURE() << "no error for " << text;
        } catch (const FormatError& error) {
            EXPECT_EQ(std::string(error.what()), expected) << text;
        }
    }
}

// A value handed over is moved out, not copied, and reads the same as one read in place.
TEST(JsonCodec, ATakenValueReadsTheSameAsOneReadInPlace) {
    const Json original = parseJson(std::string_view(numberedObject(20)));
    Json given = original;
    EXPECT_EQ(fromJsonValue<Json>(std::move(given)), original);
    EXPECT_TRUE(given.is_null()); // NOLINT(bugprone-use-after-move): moved out, as promised
    Json asMap = original;
    EXPECT_EQ((fromJsonValue<std::map<std::string, int>>(std::move(asMap))),
              (fromJsonValue<std::map<std::string, int>>(original)));
}

TEST(JsonText, TextsAsTheyAreNullAsNothingElseCompactJson) {
    EXPECT_EQ(jsonText(Json(42)), "42");
    EXPECT_EQ(jsonText(Json(2.0)), "2.0");
    EXPECT_EQ(jsonText(Json(0.5)), "0.5");
    EXPECT_EQ(jsonText(Json(true)), "true");
    EXPECT_EQ(jsonText(Json("x")), "x");
    EXPECT_EQ(jsonText(Json()), "");
    EXPECT_EQ(jsonText(Json::array({1, "a"})), R"([1,"a"])");
}

} // namespace
} // namespace app
