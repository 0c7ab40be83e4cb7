#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <span>
#include <string_view>
#include <variant>

namespace app::intl {

enum class MessageKind : std::uint8_t {
    Text,     // a fixed text
    Argument, // one argument in place of "%1"
    Plural,   // a whole number in place of "%n", in the form that the number takes
};

// One message of a catalogue. Plural forms that a language lacks are null; `other` is always set
// and is the text of the other kinds.
struct MessageEntry {
    std::string_view key;
    MessageKind kind = MessageKind::Text;
    const char16_t* other = nullptr;
    const char16_t* zero = nullptr;
    const char16_t* one = nullptr;
    const char16_t* two = nullptr;
    const char16_t* few = nullptr;
    const char16_t* many = nullptr;
};

// What a message takes: nothing, a text, or a whole number (written in plain digits).
using MessageArgument = std::variant<std::monostate, QString, std::int64_t>;

// The finished text of an entry. A fixed text ignores the argument.
QString evaluate(const MessageEntry& entry, const MessageArgument& argument);

// One language's catalogue: its entries in ascending order of the keys' character codes.
class MessageLookup {
public:
    MessageLookup(QStringView localeName, std::span<const MessageEntry> entries)
        : m_localeName(localeName.toString())
        , m_entries(entries) {}

    const QString& localeName() const { return m_localeName; }
    std::span<const MessageEntry> entries() const { return m_entries; }
    const MessageEntry* find(QStringView key) const;
    const MessageEntry* find(std::string_view key) const;

private:
    QString m_localeName;
    std::span<const MessageEntry> m_entries;
};

// The four catalogues, each built on first use and then kept.
const MessageLookup& messagesEn();
const MessageLookup& messagesJa();
const MessageLookup& messagesRu();
const MessageLookup& messagesZhCn();

} // namespace app::intl
