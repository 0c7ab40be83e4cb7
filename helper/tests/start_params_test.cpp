/*
 * Pins down how decodeStartParams reads a request body: which JSON shapes it takes, the exact text
 * it refuses others with, and how faults of the JSON itself are reported. Each test walks a table
 * with non-fatal checks, so one failed case does not hide the rest.
 */
#include "service/hub/start_params.h"

#include <gtest/gtest.h>

namespace helper {
namespace {

TEST(StartParams, AcceptedForms) {
    struct Case {
        std::string body;
        StartParams params;
    };
    // Keys may come in either order, unknown ones are skipped with whatever they hold, so the
    // repeated `path` inside `other` is no duplicate, and an array gives path and arg by position.
    // The NUL case spells out its length of 3, since a plain literal would end at x.
    const std::vector<Case> cases = {
        {R"({"path":"/opt/core","arg":"pipe_1"})", {"/opt/core", "pipe_1"}},
        {" \n\t{\"arg\": \"b\", \"path\": \"/a\"}\r\n ", {"/a", "b"}},
        {R"({"path":"/a","arg":"b","extra":{"path":5,"list":[1,{"arg":null}]}})", {"/a", "b"}},
        {R"({"other":{"path":1,"path":2},"path":"/a","arg":"b"})", {"/a", "b"}},
        {R"(["/a", "b"])", {"/a", "b"}},
        {R"({"path":"/a","arg":"x\u0000y"})", {"/a", std::string("x\0y", 3)}},
        {R"({"path":"/caf\u00e9","arg":""})", {"/caf\xc3\xa9", ""}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decodeStartParams(c.body), c.params) << c.body;
    }
}

TEST(StartParams, RefusedFormsAreDescribedWithTheirPlace) {
    struct Case {
        std::string body;
        std::string message;
    };
    // Columns count from 1 and mark where the reader stood: in {"path":"/a"} the closing brace is
    // character 13, while the integer in {"path":5, is character 9 and is reported at 10, once the
    // comma has ended it.
    const std::vector<Case> cases = {
        {R"({"path":"/a"})", "missing field `arg` at line 1 column 13"},
        {R"({"arg":"b"})", "missing field `path` at line 1 column 11"},
        {"{\n\"path\":\"/a\",\n\"path\":\"/b\",\"arg\":\"\"}",
         "duplicate field `path` at line 3 column 6"},
        {R"({"path":5,"arg":""})",
         "invalid type: integer `5`, expected a string at line 1 column 10"},
        {R"({"path":"/a","arg":null})",
         "invalid type: null, expected a string at line 1 column 23"},
        {R"({"path":["/a"],"arg":""})",
         "invalid type: sequence, expected a string at line 1 column 9"},
        {R"({"path":"/a","arg":{}})", "invalid type: map, expected a string at line 1 column 20"},
        {R"("text")",
         "invalid type: string \"text\", expected struct StartParams at line 1 column 6"},
        {"true", "invalid type: boolean `true`, expected struct StartParams at line 1 column 4"},
        {R"(["/a"])",
         "invalid length 1, expected struct StartParams with 2 elements at line 1 column 6"},
        {R"(["/a","b","c"])",
         "invalid length 3, expected fewer elements in array at line 1 column 13"},
        {R"(["/a",2])", "invalid type: integer `2`, expected a string at line 1 column 8"},
    };
    for (const Case& c : cases) {
        try {
            decodeStartParams(c.body);
            ADD_FAILURE() << "accepted: " << c.body;
        } catch (const StartParamsError& error) {
            EXPECT_EQ(std::string(error.what()), c.message) << c.body;
        }
    }
}

TEST(StartParams, MalformedDocumentsNameTheReadersFault) {
    const std::vector<std::string> bodies = {
        "",
        R"({"path":"/a","arg":"b"} x)",
        R"({"path":"/a","arg":"b"}{})",
        R"({"path":"/a",)",
        "{\"path\":\"/a\xff\",\"arg\":\"b\"}",
        R"({'path':'/a'})",
    };
    for (const std::string& body : bodies) {
        try {
            decodeStartParams(body);
            ADD_FAILURE() << "accepted: " << body;
        } catch (const StartParamsError& error) {
            // Only the prefix is compared, so the parser's own wording and position are free to
            // differ.
            EXPECT_TRUE(std::string(error.what()).starts_with("parse error at line "))
                << error.what();
        }
    }
}

} // namespace
} // namespace helper
