#include "common/data/json.h"

#include <gtest/gtest.h>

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
