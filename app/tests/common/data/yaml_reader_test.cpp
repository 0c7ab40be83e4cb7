/*
 * Feeds YAML texts to parseYaml and compares the resulting Json, or the error it throws, with what
 * is expected. Most tests are tables of rows sent through one loop, so a new case is usually one
 * more row. The memory tests end the process they run in: readUnderCeiling caps the heap through
 * limitHeapGrowth, then parses, then turns the outcome into an exit code that the parent test
 * checks. The order matters, since only what is allocated after the cap counts against it. The
 * allocation hooks share g_heapGrowth and g_heapCeiling.
 */
#include "common/data/yaml_reader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>
#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's allocator interface (GCC does not ship its header).
extern "C" {
// These declarations must match the sanitizer runtime by hand: with C linkage the linker compares
// names only, so a wrong parameter type would go unnoticed.
int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                              void (*)(const volatile void*));
int __sanitizer_get_ownership(const volatile void* p);
size_t __sanitizer_get_allocated_size(const volatile void* p);
}
#endif

namespace app {
namespace {

// The value of "v" in a one-entry map, so that each case is one scalar as a map value.
Json valueOf(const std::string& scalar) {
    // The scalar is pasted in unescaped, so a row can carry quotes, a tag or a whole block: "|-\n
    // 12\n" becomes "v: |-\n  12\n\n". An empty scalar leaves "v: " with nothing after it, which
    // reads as null.
    return parseYaml("v: " + scalar + "\n")["v"];
}

TEST(YamlReader, ResolvesPlainScalarsByTheCoreSchema) {
    struct Case {
        const char* yaml;
        Json expected;
    };
    // The large numbers sit on the edges of the integer types: 18446744073709551615 is 2^64 - 1
    // and still an unsigned integer, one more turns into a real. On the negative side -2^63 is the
    // last integer. 0x10000000000000000 is 2^64 in hex and goes the same way.
    const Case cases[] = {
        {"", nullptr},
        {"~", nullptr},
        {"null", nullptr},
        {"Null", nullptr},
        {"NULL", nullptr},
        {"nULL", "nULL"},
        {"true", true},
        {"True", true},
        {"TRUE", true},
        {"false", false},
        {"False", false},
        {"FALSE", false},
        {"tRUE", "tRUE"},
        // YAML 1.1 booleans are texts now.
        {"yes", "yes"},
        {"off", "off"},
        {"y", "y"},
        {"0", 0u},
        {"7890", 7890u},
        {"+12", 12u},
        {"-12", -12},
        {"0123", 123u},
        {"0o17", 15u},
        {"0x1F", 31u},
        {"0xff", 255u},
        {"18446744073709551615", 18446744073709551615u},
        {"-9223372036854775808", std::numeric_limits<int64_t>::min()},
        {"18446744073709551616", 18446744073709551616.0},
        {"-9223372036854775809", -9223372036854775809.0},
        {"0x10000000000000000", 18446744073709551616.0},
        {"1.5", 1.5},
        {"-1.5", -1.5},
        {"+.5", 0.5},
        {".5", 0.5},
        {"1.", 1.0},
        {"2.0", 2.0},
        {"1e3", 1000.0},
        {"1E-2", 0.01},
        {"1.5e+3", 1500.0},
        {"1e999", std::numeric_limits<double>::infinity()},
        {".inf", std::numeric_limits<double>::infinity()},
        {"-.Inf", -std::numeric_limits<double>::infinity()},
        {"+.INF", std::numeric_limits<double>::infinity()},
        // Not numbers in the core schema.
        {"0b101", "0b101"},
        {"1_000", "1_000"},
        {"1:20", "1:20"},
        {"-0x1F", "-0x1F"},
        {"0x", "0x"},
        {"0o8", "0o8"},
        {"1e", "1e"},
        {".", "."},
        {"+", "+"},
        {"1.2.3", "1.2.3"},
        {"127.0.0.1", "127.0.0.1"},
        {".infinity", ".infinity"},
        {"DOMAIN-SUFFIX,example.com,Proxy", "DOMAIN-SUFFIX,example.com,Proxy"},
        {"🇭🇰 香港 01", "🇭🇰 香港 01"},
        // Quoted and block scalars stay texts.
        {"\"true\"", "true"},
        {"'7890'", "7890"},
        {"\"\"", ""},
        {"'~'", "~"},
        {"|-\n  12\n", "12"},
        {">-\n  null\n", "null"},
        // Tags.
        {"!!str 12", "12"},
        {"!!str", ""},
        {"! 12", "12"},
        {"!!int \"12\"", 12u},
        {"!!float 2", 2.0},
        {"!!float '0x10'", 16.0},
        {"!!bool 'TRUE'", true},
        {"!!null ''", nullptr},
        {"!custom 12", 12u},
    };
    for (const auto& c : cases) {
        // Json compares numbers by value across their kinds, so 2.0 also equals 2u here. The kind
        // of a number is checked separately below.
        EXPECT_EQ(valueOf(c.yaml), c.expected) << c.yaml;
    }
    // NaN is not equal to itself, so it cannot be a table row.
    const Json nan = valueOf(".NaN");
    EXPECT_TRUE(nan.is_number_float() && std::isnan(nan.get<double>()));
    EXPECT_TRUE(valueOf("-0.0").is_number_float());
    // -0.0 == 0.0 holds, so only the sign bit shows that the minus survived.
    EXPECT_TRUE(std::signbit(valueOf("-0.0").get<double>()));
    // A positive integer is read the way the JSON reader reads it.
    EXPECT_EQ(valueOf("5").type(), Json::parse("5").type());
}

TEST(YamlReader, KeepsDocumentOrderAndStructure) {
    // The raw string starts with a line break, so the document opens with a blank line. The lone
    // "-" is an item with no value and gives null. In the text block two of the four spaces before
    // "indented" belong to the block's indentation, so two remain, and the final line break is
    // kept. The keys 80, true and ~ are expected as the texts they are written with, not as a
    // number, a boolean or null.
    const char* yaml = R"(
zeta: 1
alpha:
  - a
  - {x: 1, y: [1, 2]}
  -
  - - nested
mid: {}
empty-list: []
80: port
true: flag
~: nothing
"quoted": yes
text: |
  line one
    indented
  last
)";
    const Json expected = Json::parse(R"({
        "zeta": 1,
        "alpha": ["a", {"x": 1, "y": [1, 2]}, null, ["nested"]],
        "mid": {},
        "empty-list": [],
        "80": "port",
        "true": "flag",
        "~": "nothing",
        "quoted": "yes",
        "text": "line one\n  indented\nlast\n"
    })");
    const Json actual = parseYaml(std::string_view(yaml));
    EXPECT_EQ(actual, expected);
    // dump writes entries in their stored order, so equal texts also prove the order of the keys,
    // and tell 1 from 1.0.
    EXPECT_EQ(actual.dump(), expected.dump());
}

TEST(YamlReader, ReadsWholeDocuments) {
    struct Case {
        const char* yaml;
        const char* json;
    };
    const Case cases[] = {
        {"", "null"},
        {"# only a comment\n", "null"},
        {"plain", R"("plain")"},
        {"42", "42"},
        {"- 1\n- two\n", R"([1, "two"])"},
        // Only the first document counts, even when a later one is broken.
        {"a: 1\n---\nb: [\n", R"({"a": 1})"},
        {"--- first\n...\n--- second\n", R"("first")"},
        // A repeated key keeps its first place and takes the last value.
        {"a: 1\nb: 2\na: 3\n", R"({"a": 3, "b": 2})"},
        {"\xEF\xBB\xBFkey: value\n", R"({"key": "value"})"},
        {"a: !!map {b: 1}\n", R"({"a": {"b": 1}})"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseYaml(std::string_view(c.yaml)), Json::parse(c.json)) << c.yaml;
    }
}

TEST(YamlReader, DuplicateKeysInLargeMaps) {
    std::string yaml;
    for (int i = 0; i < 200; ++i) {
        yaml += "k" + std::to_string(i) + ": " + std::to_string(i) + "\n";
    }
    // Two of these three lines repeat a key, so the map ends with 200 + 1 = 201 entries. k7 and
    // k150 take the new value but stay where they first stood, and only "new" is appended.
    yaml += "k7: last\nk150: last\nnew: 1\n";
    const Json j = parseYaml(std::string_view(yaml));
    // Fatal on failure, because the lines below index the seventh entry and use the const
    // operator[], which requires the key to exist.
    ASSERT_EQ(j.size(), 201u);
    EXPECT_EQ(j["k7"], "last");
    EXPECT_EQ(j["k150"], "last");
    // The underlying container is taken by reference to look at positions, which lookup by key
    // cannot show.
    const auto& entries = j.get_ref<const Json::object_t&>();
    EXPECT_EQ(entries.front().first, "k0");
    EXPECT_EQ((entries.begin() + 7)->first, "k7");
    EXPECT_EQ(entries.back().first, "new");
}

TEST(YamlReader, ResolvesAnchorsAliasesAndMergeKeys) {
    struct Case {
        const char* name;
        const char* yaml;
        const char* json;
    };
    // Merged entries take the place of the << key. With p {x: 1} and q {x: 2, z: 2} merged as a
    // list before w, x comes from p, z from q, and the result is x: 1, z: 2, w: 0. A key the map
    // writes itself beats a merged one whether it stands before or after the merge. An alias means
    // the latest anchor of that name above it, so redefining x changes only the aliases that
    // follow, and replacing the value that carried an anchor does not undo the anchor.
    const Case cases[] = {
        {"alias of a scalar", "a: &x 5\nb: *x\n", R"({"a": 5, "b": 5})"},
        {"alias of a map", "a: &m {p: 1}\nb: *m\n", R"({"a": {"p": 1}, "b": {"p": 1}})"},
        {"alias as a key", "a: &k name\n*k : 2\n", R"({"a": "name", "name": 2})"},
        {"redefined anchor", "a: &x 1\nb: &x 2\nc: *x\n", R"({"a": 1, "b": 2, "c": 2})"},
        {"merge of one map", "base: &b {x: 1, y: 2}\nd:\n  <<: *b\n  y: 3\n",
         R"({"base": {"x": 1, "y": 2}, "d": {"x": 1, "y": 3}})"},
        {"explicit key before the merge wins", "b: &b {x: 1, y: 2}\nd:\n  y: 3\n  <<: *b\n",
         R"({"b": {"x": 1, "y": 2}, "d": {"y": 3, "x": 1}})"},
        {"earlier map of a list wins",
         "p: &p {x: 1}\nq: &q {x: 2, z: 2}\nd:\n  <<: [*p, *q]\n  w: 0\n",
         R"({"p": {"x": 1}, "q": {"x": 2, "z": 2}, "d": {"x": 1, "z": 2, "w": 0}})"},
        {"inline merge", "d:\n  <<: {a: 1}\n  b: 2\n", R"({"d": {"a": 1, "b": 2}})"},
        {"quoted << is a plain key", "d:\n  \"<<\": {a: 1}\n", R"({"d": {"<<": {"a": 1}}})"},
        {"tagged merge", "d:\n  !!merge x: {a: 1}\n", R"({"d": {"a": 1}})"},
        {"anchored list in a list", "- &l [1, 2]\n- *l\n", R"([[1, 2], [1, 2]])"},
        {"nested anchors", "a: &o {i: &i [1, 2], j: 3}\nb: *o\nc: *i\n",
         R"({"a": {"i": [1, 2], "j": 3}, "b": {"i": [1, 2], "j": 3}, "c": [1, 2]})"},
        {"alias of a map holding aliases", "p: &p [1]\nq: &q {x: *p}\nr: [*q, *q]\n",
         R"({"p": [1], "q": {"x": [1]}, "r": [{"x": [1]}, {"x": [1]}]})"},
        {"repeated key takes an alias of a later anchor", "a: 1\nb: &y {z: 1}\na: *y\n",
         R"({"a": {"z": 1}, "b": {"z": 1}})"},
        {"anchored map replaced by a later value", "a: &x {p: 1}\na: 2\nb: *x\n",
         R"({"a": 2, "b": {"p": 1}})"},
        {"redefined anchor of a list", "a: &x [1]\nb: *x\nc: &x [2]\nd: *x\n",
         R"({"a": [1], "b": [1], "c": [2], "d": [2]})"},
        {"merge of a map holding an anchored map", "b: &b {n: &n {v: 1}}\nd: {<<: *b, m: *n}\n",
         R"({"b": {"n": {"v": 1}}, "d": {"n": {"v": 1}, "m": {"v": 1}}})"},
        {"merge of an anchored map", "d:\n  <<: &m {a: 1}\n  b: 2\ne: *m\n",
         R"({"d": {"a": 1, "b": 2}, "e": {"a": 1}})"},
        {"anchored list of merged maps", "p: &p {x: 1}\nl: &l [*p]\nd: {<<: *l}\ne: *l\n",
         R"({"p": {"x": 1}, "l": [{"x": 1}], "d": {"x": 1}, "e": [{"x": 1}]})"},
        {"anchored document", "&r {a: [1]}\n", R"({"a": [1]})"},
        {"anchor in a proxy group",
         "t: &t {type: select, url: http://x}\ngroups:\n  - <<: *t\n    name: G\n",
         R"({"t": {"type": "select", "url": "http://x"},
             "groups": [{"type": "select", "url": "http://x", "name": "G"}]})"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseYaml(std::string_view(c.yaml)), Json::parse(c.json)) << c.name;
    }
}

TEST(YamlReader, MalformedTextGivesPosition) {
    struct Case {
        const char* yaml;
        size_t line;
        size_t column;
    };
    const Case cases[] = {
        {"a: 1\nb: [1, 2\n", 3, 1},
        {"a: 1\n  b: 2\n", 2, 4},
        {"a: \"open\n", 2, 1},
        {"a: *missing\n", 1, 4},
        {"key: value\n- item\n", 2, 1},
        {"a:\n\tb: 1\n", 2, 1},
        {"ok: 1\nbad: \xC3\x28\n", 2, 7},
        {"d:\n  <<: 5\n", 2, 7},
        {"d:\n  <<: [{a: 1}, 2]\n", 2, 7},
        {"? [a]\n: 1\n", 1, 3},
        {"? {a: 1}\n: 1\n", 1, 3},
        {"a: &l [1]\n*l : 2\n", 2, 1},
        {"a: !!int 1.5\n", 1, 4},
        {"a: !!bool yes\n", 1, 4},
        {"a: !!float x\n", 1, 4},
        {"a: !!null 0\n", 1, 4},
    };
    for (const auto& c : cases) {
        try {
            parseYaml(std::string_view(c.yaml));
            // Reached only when the parse returns. The failure is not fatal, so the remaining rows
            // still run.
            ADD_FAILURE() << "accepted: " << c.yaml;
        } catch (const YamlFormatError& e) {
            EXPECT_EQ(e.line(), c.line) << c.yaml << " -> " << e.what();
            EXPECT_EQ(e.column(), c.column) << c.yaml << " -> " << e.what();
            // The message itself has to name the line as well, not just line().
            EXPECT_NE(std::string(e.what()).find("line " + std::to_string(c.line)),
                      std::string::npos);
        }
    }
}

// The QString and QByteArray forms report bad text through FormatError.
TEST(YamlReader, MalformedTextIsAFormatError) {
    EXPECT_THROW(parseYaml(QStringLiteral("[unclosed")), FormatError);
    EXPECT_THROW(parseYaml(QByteArray("{a: 1")), FormatError);
}

TEST(YamlReader, ExponentialAliasesFailInsteadOfExhaustingMemory) {
    std::string yaml = "a: &a [lol, lol, lol, lol, lol, lol, lol, lol, lol]\n";
    // Each line from b to j lists nine aliases of the letter before it, such as "b: &b [*a, *a,
    // ...]". The first list holds 9 texts, b stands for 81, and j, the tenth, for 9^10 =
    // 3486784401, from a few hundred bytes of input.
    for (char c = 'b'; c <= 'j'; ++c) {
        const std::string prev(1, char(c - 1));
        yaml += std::string(1, c) + ": &" + c + " [";
        for (int i = 0; i < 9; ++i) {
            yaml += (i ? ", *" : "*") + prev;
        }
        yaml += "]\n";
    }
    EXPECT_THROW(parseYaml(std::string_view(yaml)), YamlFormatError);

    // The same shape within the limit reads.
    YamlReadLimits limits;
    // Three aliases of a two-item list stand for six numbers, well within 100. The braces in the
    // last call fill the limits by position, so reordering the fields of YamlReadLimits changes
    // what that call tests.
    limits.maxAliasNodes = 100;
    EXPECT_NO_THROW(parseYaml(std::string_view("a: &a [1, 2]\nb: [*a, *a, *a]\n"), limits));
    EXPECT_THROW(parseYaml(std::string_view("a: &a [1, 2]\nb: [*a, *a, *a]\n"), {3, 512}),
                 YamlFormatError);
}

// Lets the heap of this process grow by at most ceiling bytes from now on; past it the process
// ends with exit code 3. Meant for the child process of a death test.
std::atomic<int64_t> g_heapGrowth{0};
// Set before the hooks are installed and not written again after that, so the hooks read it
// without synchronization.
int64_t g_heapCeiling = 0;

#if defined(__SANITIZE_ADDRESS__)
// fetch_add returns the total before the addition, hence size is added once more for the
// comparison. The hook runs inside the allocator, so it must not allocate: it uses write and _exit
// instead of streams and exit.
void countMalloc(const volatile void*, size_t size) {
    if (g_heapGrowth.fetch_add(int64_t(size)) + int64_t(size) > g_heapCeiling) {
        // The length leaves out the terminating zero.
        static const char message[] = "heap ceiling exceeded\n";
        (void)!write(2, message, sizeof message - 1);
        _exit(3);
    }
}
// The size may only be asked for a block the sanitizer owns, so null and foreign pointers are
// skipped. Freeing a block that was allocated before the hooks went in also subtracts, so the
// growth can drop below zero and has to be signed.
void countFree(const volatile void* p) {
    if (p && __sanitizer_get_ownership(p)) {
        g_heapGrowth -= int64_t(__sanitizer_get_allocated_size(p));
    }
}
#endif

void limitHeapGrowth(size_t ceiling) {
    g_heapCeiling = int64_t(ceiling);
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer reserves far more address space than it uses: count the allocations instead.
    __sanitizer_install_malloc_and_free_hooks(countMalloc, countFree);
#else
    // The first number in statm is the size of the whole address space in pages. If the file
    // cannot be opened or read, pages stays 0 and the limit becomes the ceiling alone, which is
    // stricter.
    long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1) {
            pages = 0;
        }
        std::fclose(statm);
    }
    rlimit limit{};
    // With 10000 pages of 4096 bytes mapped and a ceiling of 167772160, the limit is 40960000 +
    // 167772160 = 208732160 bytes. Past it an allocation fails and operator new throws
    // std::bad_alloc, which readUnderCeiling turns into code 3. The hard limit is lowered too, so
    // an ordinary process cannot raise it again.
    limit.rlim_cur = limit.rlim_max = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + ceiling;
    setrlimit(RLIMIT_AS, &limit);
#endif
}

// Exit code of reading yaml under the heap ceiling: 0 as expected (a format error naming the
// expansion, or a value when none is expected), 2 read when an error was expected, 4 another
// error, 3 past the ceiling.
[[noreturn]] void readUnderCeiling(const std::string& yaml, bool expectExpansionError,
                                   size_t ceiling) {
    // Must come before the parse. The input text already exists by now and does not count as
    // growth.
    limitHeapGrowth(ceiling);
    int code = 0;
    try {
        const Json value = parseYaml(std::string_view(yaml));
        code = expectExpansionError ? 2 : 0;
    } catch (const YamlFormatError& e) {
        // Ties the test to the word "expands" in the reader's message: without it a correct
        // refusal ends in code 4.
        const bool named = std::string(e.what()).find("expands") != std::string::npos;
        code = expectExpansionError && named ? 0 : 4;
    } catch (const std::bad_alloc&) {
        code = 3;
    }
    // Leaves at once, without exit handlers or static destructors, which would otherwise run in a
    // process short of memory.
    _exit(code);
}

TEST(YamlReader, AnchorsCannotMultiplyMemory) {
    // In this style the child starts the test program afresh and runs this test up to the death
    // assertion. The texts are therefore built again in the child, before its ceiling is set.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // 160 MiB lies between the two outcomes: the refused texts would need at least 500 MiB when
    // expanded, while the accepted one holds a 4 MiB text.
    constexpr size_t kCeiling = size_t(160) << 20;
    // aliases("s", 3) gives "[*s, *s, *s]".
    const auto aliases = [](const std::string& name, int count) {
        std::string list = "[";
        for (int i = 0; i < count; ++i) {
            list += (i ? ", *" : "*") + name;
        }
        return list + "]";
    };

    // A 1 MiB text, fifty aliases of it, forty aliases of those: 2 GiB when expanded.
    const std::string fanOut = "s: &s " + std::string(1 << 20, 'x') + "\nl1: &l1 " +
                               aliases("s", 50) + "\nl2: " + aliases("l1", 40) + "\n";
    // The empty pattern accepts any error output, so only the exit code decides.
    EXPECT_EXIT(readUnderCeiling(fanOut, true, kCeiling), testing::ExitedWithCode(0), "");

    // Aliases of aliases of a 64 KiB text, ten at each of four levels: 640 MiB.
    std::string levels = "a: &a " + std::string(64 << 10, 'y') + "\n";
    // The name before "b" is found by subtracting one from the letter, so the levels must be
    // consecutive letters. The last one, e, stands for 10^4 copies of 65536 bytes, 655360000 in
    // all.
    for (const char* level : {"b", "c", "d", "e"}) {
        const std::string previous(1, char(level[0] - 1));
        levels += std::string(level) + ": &" + level + " " + aliases(previous, 10) + "\n";
    }
    EXPECT_EXIT(readUnderCeiling(levels, true, kCeiling), testing::ExitedWithCode(0), "");

    // Merge keys copy what they merge: forty merges of a map of fifty aliases of 256 KiB.
    std::string merges = "s: &s " + std::string(256 << 10, 'z') + "\nm: &m {";
    // The map has fifty keys, k0 to k49, because repeated ones would collapse into one entry. Each
    // merge then stands for 50 * 256 KiB = 12.5 MiB, and forty of them for 500 MiB.
    for (int i = 0; i < 50; ++i) {
        merges += (i ? ", k" : "k") + std::to_string(i) + ": *s";
    }
    merges += "}\nx:\n";
    for (int i = 0; i < 40; ++i) {
        merges += "  - {<<: *m, n: " + std::to_string(i) + "}\n";
    }
    EXPECT_EXIT(readUnderCeiling(merges, true, kCeiling), testing::ExitedWithCode(0), "");

    // Three hundred nested anchored maps around one 4 MiB text, no alias: read, and the text is
    // kept once rather than once per level.
    std::string nested = "v: ";
    // Builds "v: &a0 {k: &a1 {k: ..." with 300 opening braces, closed again after the text. One
    // copy per anchored level would take 300 * 4 MiB = 1200 MiB.
    for (int i = 0; i < 300; ++i) {
        nested += "&a" + std::to_string(i) + " {k: ";
    }
    nested += std::string(4 << 20, 'w') + std::string(300, '}') + "\n";
    EXPECT_EXIT(readUnderCeiling(nested, false, kCeiling), testing::ExitedWithCode(0), "");
    // Read again in the parent, without a ceiling, because the child hands back nothing but an
    // exit code.
    const Json read = parseYaml(std::string_view(nested));
    const Json* node = &read["v"];
    for (int i = 0; i < 300; ++i) {
        // Checked before stepping down, as operator[] with a key needs an object.
        ASSERT_TRUE(node->is_object()) << i;
        node = &(*node)["k"];
    }
    EXPECT_EQ(node->get_ref<const std::string&>().size(), size_t(4) << 20);
}

TEST(YamlReader, ExpansionBudgetFollowsTheTextSize) {
    // Within the budget aliases read as before; a smaller budget refuses the same text.
    const std::string yaml = "s: &s " + std::string(1000, 'x') + "\nl: [*s, *s, *s, *s]\n";
    EXPECT_EQ(parseYaml(std::string_view(yaml))["l"].size(), 4u);
    YamlReadLimits tight;
    tight.minExpandedBytes = 0;
    // The text is 1027 bytes long, so two bytes for each allow 2054, less than the 4000 bytes of
    // the four aliased texts. The minimum is set to 0 so that it cannot lift this budget.
    tight.expandedBytesPerInputByte = 2;
    EXPECT_THROW(parseYaml(std::string_view(yaml), tight), YamlFormatError);
    tight.expandedBytesPerInputByte = 64;
    // Now the ratio would allow 64 * 1027 = 65728 bytes, and the absolute maximum of 3000 is what
    // refuses the text. At 1 MiB the same text passes.
    tight.maxExpandedBytes = 3000;
    EXPECT_THROW(parseYaml(std::string_view(yaml), tight), YamlFormatError);
    tight.maxExpandedBytes = size_t(1) << 20;
    EXPECT_NO_THROW(parseYaml(std::string_view(yaml), tight));
}

TEST(YamlReader, DeepNestingIsRefused) {
    // Every bracket is closed, so depth alone is the reason to refuse. The error must arrive as an
    // exception and not as an exhausted stack. Depth 100 has to keep working.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    EXPECT_THROW(parseYaml(std::string_view(deep)), YamlFormatError);
    const std::string fine = std::string(100, '[') + std::string(100, ']');
    EXPECT_NO_THROW(parseYaml(std::string_view(fine)));
}

TEST(YamlReader, ReadsAClashSubscription) {
    // Commas behave differently by context: within [ ] and { } they separate entries, while in a
    // block item such as the DOMAIN-SUFFIX rule they are part of the text. The password is quoted
    // because a colon followed by a space would otherwise end a key.
    const char* yaml = R"(mixed-port: 7890
allow-lan: false
mode: rule
proxies:
  - name: "🇭🇰 香港 01"
    type: ss
    server: hk.example.com
    port: 443
    cipher: aes-128-gcm
    password: "p@ss: word"
    udp: true
  - {name: 🇯🇵 日本, type: trojan, server: 1.2.3.4, port: 8443, sni: jp.example.com}
proxy-groups:
  - name: Proxy
    type: select
    proxies: [🇭🇰 香港 01, 🇯🇵 日本, DIRECT]
rules:
  - DOMAIN-SUFFIX,example.com,Proxy
  - MATCH,DIRECT
)";
    const Json j = parseYaml(std::string_view(yaml));
    EXPECT_EQ(j["mixed-port"], 7890);
    EXPECT_EQ(j["allow-lan"], false);
    EXPECT_EQ(j["proxies"][0]["name"], "🇭🇰 香港 01");
    EXPECT_EQ(j["proxies"][0]["password"], "p@ss: word");
    EXPECT_EQ(j["proxies"][1]["server"], "1.2.3.4");
    EXPECT_EQ(j["proxies"][1]["port"], 8443);
    EXPECT_EQ(j["proxy-groups"][0]["proxies"][1], "🇯🇵 日本");
    EXPECT_EQ(j["rules"][1], "MATCH,DIRECT");
    std::vector<std::string> keys;
    // items() walks the entries as stored, so this compares the order of the top-level keys too.
    for (const auto& [k, v] : j.items()) {
        keys.push_back(k);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"mixed-port", "allow-lan", "mode", "proxies",
                                              "proxy-groups", "rules"}));
}

} // namespace
} // namespace app
