/*
 * Describes two small records and an enum to the record macros and checks the three things built
 * from that description: writing JSON, reading it back and printing for diagnosis. The macros list
 * the fields along with their rules, and the order of that list is the order of the output. One
 * filled sample serves both the round trip and the diagnostic text. The reading tests use JSON
 * texts to show which faults are errors and which are forgiven.
 */
#include "common/data/record.h"

#include <gtest/gtest.h>

namespace app {
namespace {

enum class Colour { red, darkBlue };

struct Inner {
    int n = 0;
    // SampleRecord's own comparison needs this one for its vector and optional of Inner.
    bool operator==(const Inner&) const = default;
};

struct SampleRecord {
    int64_t id = 0;
    QString name;
    std::optional<QString> password;
    Colour colour = Colour::red;
    std::vector<Inner> items;
    std::optional<Inner> tolerant;
    QMap<QString, int> counts;
    bool operator==(const SampleRecord&) const = default;
};

} // namespace

template <>
struct EnumWire<Colour> {
    static constexpr std::string_view typeName = "Colour";
    // An entry with one text uses it as both name and JSON value. darkBlue has a second text,
    // "dark-blue", which is what JSON carries, while diagnostic text shows the name.
    static constexpr std::array values{EnumEntry{Colour::red, "red"},
                                       EnumEntry{Colour::darkBlue, "darkBlue", "dark-blue"}};
};

APP_RECORD(Inner, APP_FIELD(n))
APP_RECORD(SampleRecord, APP_FIELD(id, kRequired), APP_FIELD(name), APP_FIELD(password, kSecret),
           APP_FIELD_KEY(colour, "the-colour"), APP_FIELD(items), APP_FIELD(tolerant, kTolerant),
           APP_FIELD(counts))

namespace {

SampleRecord sample() {
    SampleRecord s;
    // This odd number is above 2^53, so a detour through a double would change it and fail the
    // round trip.
    s.id = 7205759403792793599LL;
    s.name = QStringLiteral("名前");
    s.password = QStringLiteral("hunter2");
    s.colour = Colour::darkBlue;
    s.items = {{1}, {2}};
    s.counts = {{QStringLiteral("a"), 1}};
    return s;
}

TEST(Record, WritesEveryFieldInOrderAndReadsItBack) {
    const Json j = toJson(sample());
    // An empty optional is written as null and not left out. The secret password appears here in
    // full, since hiding applies only to diagnostic text.
    EXPECT_EQ(j.dump(), R"({"id":7205759403792793599,"name":"名前","password":"hunter2",)"
                        R"("the-colour":"dark-blue","items":[{"n":1},{"n":2}],"tolerant":null,)"
                        R"("counts":{"a":1}})");
    EXPECT_EQ(recordFromJson<SampleRecord>(j), sample());
}

TEST(Record, StrictReadingNamesTheFaultyPath) {
    struct Case {
        const char* json;
        const char* error;
    };
    // The path leads to the innermost faulty value, with list positions counted from 0, so
    // items[1] is the second item. A fault in the outermost value has no path in front. The last
    // three object rows give an id, as its absence would be an error too.
    const Case cases[] = {
        {R"({"name":"x"})", "id: missing required value"},
        {R"({"id":1,"name":5})", "name: expected string, got number"},
        {R"({"id":1,"the-colour":"green"})",
         "the-colour: unknown value \"green\" (supported: \"red\", \"dark-blue\")"},
        {R"({"id":1,"items":[{"n":1},{"n":"2"}]})", "items[1].n: expected integer, got string"},
        {R"([1])", "expected object, got array"},
    };
    for (const auto& c : cases) {
        try {
            recordFromJson<SampleRecord>(Json::parse(c.json));
            ADD_FAILURE() << c.json;
        } catch (const JsonReadError& e) {
            EXPECT_STREQ(e.what(), c.error) << c.json;
        }
    }
}

TEST(Record, LenientWhereTheRulesAllow) {
    // 12.9 is cut to 12, and null for a plain text leaves it empty. The bad n inside tolerant only
    // empties that field, while the same fault inside items is an error.
    const auto s = recordFromJson<SampleRecord>(
        Json::parse(R"({"id":12.9,"name":null,"tolerant":{"n":"bad"}})"));
    EXPECT_EQ(s.id, 12);
    EXPECT_EQ(s.name, QString());
    EXPECT_EQ(s.tolerant, std::nullopt);
}

TEST(Record, DiagnosticTextHidesSecrets) {
    // Fields appear under their C++ names, so it says colour and not "the-colour", and only the
    // password's value is masked.
    EXPECT_EQ(debugString(sample()),
              QStringLiteral("SampleRecord(id: 7205759403792793599, name: 名前, password: ***, "
                             "colour: Colour.darkBlue, items: [Inner(n: 1), Inner(n: 2)], "
                             "tolerant: null, counts: {a: 1})"));
}

} // namespace
} // namespace app
