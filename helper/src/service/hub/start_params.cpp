/*
 * Decodes a start request from JSON without building a document tree. The JSON library pulls
 * characters through TrackingIterator, which records the furthest one read, and calls
 * StartParamsReader for each value, key and bracket. The reader fills path and arg from the top
 * level only, and stops the parse by returning false with a message in error. decodeStartParams
 * owns the shared position and turns any failure into StartParamsError, so a normal return means
 * that both fields were set.
 */
#include "service/hub/start_params.h"

#include <nlohmann/json.hpp>

#include <iterator>
#include <optional>

namespace helper {

namespace {

// Walks the body for the JSON reader and remembers how far it has read, so that faults the
// reader does not see itself can still name their line and column.
class TrackingIterator {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    TrackingIterator(const char* at, const char** furthest)
        : m_at(at)
        , m_furthest(furthest) {}

    // Copies of the iterator share one mark, which only moves forward. It points just past the
    // last character read, so its distance from the start of the body is the number of characters
    // consumed.
    reference operator*() const {
        if (m_at + 1 > *m_furthest) {
            *m_furthest = m_at + 1;
        }
        return *m_at;
    }
    TrackingIterator& operator++() {
        ++m_at;
        return *this;
    }
    TrackingIterator operator++(int) {
        TrackingIterator old = *this;
        ++m_at;
        return old;
    }
    bool operator==(const TrackingIterator& other) const { return m_at == other.m_at; }

private:
    const char* m_at;
    const char** m_furthest;
};

using Json = nlohmann::json;

// Callbacks arrive in document order. m_depth counts the open containers: 0 is the top value
// itself and 1 is a direct member of it. Returning false from a callback ends the parse.
class StartParamsReader : public nlohmann::json_sax<Json> {
public:
    StartParamsReader(std::string_view body, const char** furthest)
        : m_body(body)
        , m_furthest(furthest) {}

    std::optional<std::string> error;
    std::optional<std::string> path;
    std::optional<std::string> arg;

    bool null() override { return scalar("null"); }
    bool boolean(bool value) override {
        return scalar(std::string("boolean `") + (value ? "true" : "false") + "`");
    }
    bool number_integer(number_integer_t value) override {
        return scalar("integer `" + std::to_string(value) + "`");
    }
    bool number_unsigned(number_unsigned_t value) override {
        return scalar("integer `" + std::to_string(value) + "`");
    }
    bool number_float(number_float_t, const string_t& text) override {
        return scalar("floating point `" + text + "`");
    }
    bool string(string_t& value) override {
        if (m_depth == 0) {
            return fail("invalid type: string " + Json(value).dump() +
                        ", expected struct StartParams");
        }
        std::optional<std::string>* field = nullptr;
        if (!beginValue(field)) {
            return false;
        }
        if (field) {
            *field = value;
        }
        return true;
    }
    bool binary(binary_t&) override { return scalar("byte array"); }

    bool start_object(std::size_t) override { return open("map", false); }
    // Keys of nested objects are ignored, so {"x":{"path":"b"}} still lacks its path. An unknown
    // key at the top clears m_field, and its value is then skipped.
    bool key(string_t& name) override {
        if (m_depth != 1) {
            return true;
        }
        std::optional<std::string>* field = name == "path" ? &path : name == "arg" ? &arg : nullptr;
        // has_value() rather than the text is tested, so a second "path" is refused even when the
        // first was an empty string.
        if (field && field->has_value()) {
            return fail("duplicate field `" + name + "`");
        }
        m_field = field;
        return true;
    }
    bool end_object() override {
        // The depth drops for nested objects too; the two fields are required only when the top
        // object closes.
        if (--m_depth == 0) {
            if (!path) {
                return fail("missing field `path`");
            }
            if (!arg) {
                return fail("missing field `arg`");
            }
        }
        return true;
    }

    bool start_array(std::size_t) override { return open("sequence", true); }
    bool end_array() override {
        // Only the top array can bring the depth to 0, so nested arrays are not measured. ["a"]
        // ends here with "invalid length 1".
        if (--m_depth == 0 && m_elements < 2) {
            return fail("invalid length " + std::to_string(m_elements) +
                        ", expected struct StartParams with 2 elements");
        }
        return true;
    }

    bool parse_error(std::size_t, const std::string&,
                     const nlohmann::detail::exception& fault) override {
        // The reader's own text names the line and column; its bracketed id is dropped.
        std::string text = fault.what();
        // The id is cut off only when the text really starts with one; other messages stay whole.
        if (const size_t close = text.find("] ");
            text.starts_with("[json.") && close != text.npos) {
            text.erase(0, close + 2);
        }
        error = text;
        return false;
    }

private:
    // Finds the field that the value now beginning fills: only values right inside the top
    // object or array count.
    bool beginValue(std::optional<std::string>*& field) {
        field = nullptr;
        if (m_depth != 1) {
            return true;
        }
        if (m_array) {
            const size_t index = m_elements++;
            // With three elements the third has index 2 and fails with "invalid length 3".
            if (index >= 2) {
                return fail("invalid length " + std::to_string(index + 1) +
                            ", expected fewer elements in array");
            }
            field = index == 0 ? &path : &arg;
        } else {
            field = m_field;
            // The field is used up by one value; the next key must name one again.
            m_field = nullptr;
        }
        return true;
    }

    // A value that is neither text nor a container.
    bool scalar(const std::string& kind) {
        if (m_depth == 0) {
            return fail("invalid type: " + kind + ", expected struct StartParams");
        }
        std::optional<std::string>* field = nullptr;
        if (!beginValue(field)) {
            return false;
        }
        // A null counts as a wrong type for path or arg, not as an absent member. In a skipped
        // member the same value is accepted.
        return field ? fail("invalid type: " + kind + ", expected a string") : true;
    }

    bool open(const std::string& kind, bool array) {
        if (m_depth == 0) {
            // The form of the top container decides how beginValue finds fields: by position in an
            // array, by the last key in an object.
            m_array = array;
        } else {
            std::optional<std::string>* field = nullptr;
            if (!beginValue(field)) {
                return false;
            }
            if (field) {
                return fail("invalid type: " + kind + ", expected a string");
            }
        }
        ++m_depth;
        return true;
    }

    bool fail(const std::string& text) {
        const size_t at = static_cast<size_t>(*m_furthest - m_body.data());
        size_t line = 1;
        size_t lineStart = 0;
        for (size_t i = 0; i < at && i < m_body.size(); ++i) {
            if (m_body[i] == '\n') {
                ++line;
                lineStart = i + 1;
            }
        }
        error =
            text + " at line " + std::to_string(line) + " column " + std::to_string(at - lineStart);
        return false;
    }

    std::string_view m_body;
    const char** m_furthest;
    int m_depth = 0;
    bool m_array = false;
    size_t m_elements = 0;
    std::optional<std::string>* m_field = nullptr;
};

} // namespace

StartParams decodeStartParams(std::string_view body) {
    const char* furthest = body.data();
    StartParamsReader reader(body, &furthest);
    TrackingIterator first(body.data(), &furthest);
    TrackingIterator last(body.data() + body.size(), &furthest);
    // The iterators and the reader all point at the local furthest, so none of them may outlive
    // this call. The parse is strict by default: text after the value is a fault.
    const bool ok = Json::sax_parse(first, last, &reader);
    if (!ok || reader.error) {
        throw StartParamsError(reader.error.value_or("invalid StartParams"));
    }
    // Both optionals are set here: an object cannot close without them, and an array needs two
    // elements, each of which must be a string.
    return {*reader.path, *reader.arg};
}

} // namespace helper
