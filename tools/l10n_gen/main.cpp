// l10n_gen OUT_DIR en.ts ja.ts ru.ts zh_CN.ts
//
// Reads the client's Qt Linguist catalogues (id-based .ts files) and writes, under OUT_DIR/l10n:
// the four compiled catalogues, the C++ accessor class AppLocalizations with one member per key
// of the English catalogue, the QML singleton that mirrors it, and the key table that tests
// check. Fails with a list of problems when the catalogues disagree: a key missing from or added
// to a language, an empty, unfinished or obsolete translation, a placeholder lost or invented,
// or a wrong number of plural forms.
//
// The English catalogue carries two extras per message that the others need not repeat:
//   <extra-reach>: "name" (reached only by a name lookup), "accessor name" (both), "none"
//                  (kept in the catalogue, reached by nothing); absent means an accessor.
//   <extra-arg>:   "int NAME" or "text NAME" for a message that takes one argument in place of
//                  "%1"; plural messages (numerus="yes") take a whole number in place of "%n".

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace {

// One message element as read() finds it. The last two fields stay empty unless the catalogue
// carries the extras, so code that needs them asks the English message.
struct Message {
    QString key;
    bool numerus = false;
    QStringList forms; // one text, or the plural forms in Qt Linguist's order
    // The type attribute of the translation element, such as "unfinished"; a finished translation
    // has none, and check() reports whatever stands here.
    QString translationType;
    QString reach;
    // The raw "int NAME" or "text NAME"; parameterOf() takes it apart.
    QString argument;
};

// A parsed .ts file. `language` is the key into pluralCategories(), and read() leaves the messages
// sorted by key.
struct Catalogue {
    QString language;
    std::vector<Message> messages;
};

// Shared by the functions below, which add to it and carry on instead of stopping, so that one run
// can report several mistakes. main() writes output only while it is empty and derives the exit
// code from it.
QStringList problems;

void problem(const QString& text) {
    problems << text;
}

// Qt Linguist's plural forms of each language, named by their CLDR categories. Russian has no
// separate form for fractions; its "other" form equals "few" and whole numbers never reach it.
const std::map<QString, QStringList>& pluralCategories() {
    // The order within a list is the order of the numerusform elements in the .ts file: check()
    // compares their number with the list's length, and entry() pairs them by index.
    static const std::map<QString, QStringList> categories{
        {QStringLiteral("en"), {QStringLiteral("one"), QStringLiteral("other")}},
        {QStringLiteral("ja"), {QStringLiteral("other")}},
        {QStringLiteral("ru"),
         {QStringLiteral("one"), QStringLiteral("few"), QStringLiteral("many")}},
        {QStringLiteral("zh_CN"), {QStringLiteral("other")}},
    };
    return categories;
}

// Walks the XML as a stream and collects the messages, with `current` pointing at the one whose
// children are being read. Elements outside a message are entered, not skipped, which is how
// messages nested in a context element are found.
Catalogue read(const QString& path) {
    Catalogue catalogue;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        problem(QStringLiteral("%1: cannot be read").arg(path));
        return catalogue;
    }
    QXmlStreamReader xml(&file);
    Message* current = nullptr;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) {
            // Past the end tag `current` must not be used, or a stray element between messages
            // would be added to the previous one.
            if (xml.isEndElement() && xml.name() == QLatin1String("message")) {
                current = nullptr;
            }
            continue;
        }
        const auto name = xml.name();
        if (name == QLatin1String("TS")) {
            catalogue.language = xml.attributes().value(QLatin1String("language")).toString();
        } else if (name == QLatin1String("message")) {
            Message message;
            message.key = xml.attributes().value(QLatin1String("id")).toString();
            message.numerus =
                xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes");
            catalogue.messages.push_back(message);
            // The pointer goes into the vector, and a later push_back may move the elements; it is
            // set anew right after each one.
            current = &catalogue.messages.back();
        } else if (current && name == QLatin1String("translation")) {
            current->translationType = xml.attributes().value(QLatin1String("type")).toString();
            if (current->numerus) {
                // Visits the children of the translation element and stops at its end tag. Both
                // branches consume the whole child, which readNextStartElement() needs to stay on
                // the same level.
                while (xml.readNextStartElement()) {
                    if (xml.name() == QLatin1String("numerusform")) {
                        current->forms << xml.readElementText();
                    } else {
                        xml.skipCurrentElement();
                    }
                }
            } else {
                // readElementText() raises an XML error on a child element, so numerusform
                // elements in a message without numerus="yes" end up in the hasError() report
                // below.
                current->forms << xml.readElementText();
            }
        } else if (current && name == QLatin1String("extra-reach")) {
            current->reach = xml.readElementText();
        } else if (current && name == QLatin1String("extra-arg")) {
            current->argument = xml.readElementText();
        } else if (current) {
            // Skips the children not used here, such as the source text, with all they contain.
            xml.skipCurrentElement();
        }
    }
    if (xml.hasError()) {
        problem(QStringLiteral("%1:%2: %3").arg(path).arg(xml.lineNumber()).arg(xml.errorString()));
    }
    if (!pluralCategories().contains(catalogue.language)) {
        problem(QStringLiteral("%1: unexpected language \"%2\"").arg(path, catalogue.language));
    }
    // Sorting by byte value makes the generated files independent of the order in the .ts files.
    // Capitals come before the underscore and that before small letters, so `aZ` precedes `a_b`,
    // and `a_b` precedes `ab`.
    std::sort(
        catalogue.messages.begin(), catalogue.messages.end(),
        [](const Message& a, const Message& b) { return a.key.toLatin1() < b.key.toLatin1(); });
    return catalogue;
}

// Counts plain substrings, so "%10" also counts as a "%1".
int count(const QString& text, const QString& placeholder) {
    return int(text.count(placeholder));
}

// Compares one catalogue with the English one and records each difference as a problem. main()
// passes the English catalogue through as well, against itself, which finds its own repeated keys,
// empty texts and misplaced placeholders.
void check(const Catalogue& catalogue, const Catalogue& english) {
    // A key becomes a C++ member name and is pasted unescaped into string literals, so it is held
    // to letters, digits and underscores after a small first letter.
    static const QRegularExpression keyPattern(QStringLiteral("^[a-z][A-Za-z0-9_]*$"));
    static const QRegularExpression anyPlaceholder(QStringLiteral("%[0-9n]"));
    std::map<QString, const Message*> englishByKey;
    for (const Message& m : english.messages) {
        englishByKey[m.key] = &m;
    }
    QSet<QString> seen;
    const QString& lang = catalogue.language;
    const int wantedForms = int(pluralCategories().at(lang).size());
    for (const Message& m : catalogue.messages) {
        const QString where = QStringLiteral("%1: %2").arg(lang, m.key);
        if (!keyPattern.match(m.key).hasMatch()) {
            problem(where + QStringLiteral(": not a key"));
        }
        if (seen.contains(m.key)) {
            problem(where + QStringLiteral(": appears twice"));
        }
        // Serves the duplicate test above and, after the loop, the search for English keys that
        // this catalogue lacks.
        seen.insert(m.key);
        const auto en = englishByKey.find(m.key);
        if (en == englishByKey.end()) {
            problem(where + QStringLiteral(": not in the English catalogue"));
            // The tests that follow compare with the English message, so without one there is
            // nothing to go on with.
            continue;
        }
        if (!m.translationType.isEmpty()) {
            problem(where + QStringLiteral(": translation is %1").arg(m.translationType));
        }
        if (m.numerus != en->second->numerus) {
            problem(where + QStringLiteral(": plural in one language only"));
            // The form and placeholder rules differ between plural and plain messages; applying
            // them to a mismatched pair would only add misleading reports.
            continue;
        }
        // For example, a Russian plural needs 3 forms and a Japanese one needs 1.
        if (m.numerus && m.forms.size() != wantedForms) {
            problem(where + QStringLiteral(": %1 plural forms, %2 wanted")
                                .arg(m.forms.size())
                                .arg(wantedForms));
        }
        if (m.forms.isEmpty()) {
            problem(where + QStringLiteral(": no translation"));
        }
        for (qsizetype i = 0; i < m.forms.size(); ++i) {
            const QString& form = m.forms[i];
            if (form.trimmed().isEmpty()) {
                problem(where + QStringLiteral(": empty translation"));
            }
            if (m.numerus) {
                // English may spell out its singular ("1 day ago").
                const bool spelledOut = lang == QLatin1String("en") && i == 0;
                // The exception is for English alone because its first form stands for exactly 1,
                // while the Russian "one" form also serves 21 or 31 and needs the number.
                if (!spelledOut && count(form, QStringLiteral("%n")) != 1) {
                    problem(where + QStringLiteral(": a plural form without %n"));
                }
            } else if (!en->second->argument.isEmpty()) {
                // The two counts together allow "%1" as the sole use of the percent sign: "%1
                // files" passes, while "%1%" has two percent signs and "%2" has no "%1".
                if (count(form, QStringLiteral("%1")) != 1 ||
                    count(form, QStringLiteral("%")) != 1) {
                    problem(where + QStringLiteral(": needs exactly one %1"));
                }
            } else if (anyPlaceholder.match(form).hasMatch()) {
                // A bare percent sign is allowed here, so "50%" passes, but "%1" or "%n" would be
                // shown to the user unreplaced.
                problem(where + QStringLiteral(": a fixed text with a placeholder"));
            }
        }
    }
    for (const Message& m : english.messages) {
        if (!seen.contains(m.key)) {
            problem(QStringLiteral("%1: %2: missing").arg(lang, m.key));
        }
    }
}

// Turns a text into a C++ UTF-16 literal. It goes character by character, so a backslash it
// inserts is not escaped again: `say "hi"` becomes `u"say \"hi\""`. Characters outside ASCII are
// copied as they are, and write() stores the file as UTF-8.
QString literal(const QString& text) {
    QString out = QStringLiteral("u\"");
    for (const QChar c : text) {
        if (c == QLatin1Char('\\')) {
            out += QStringLiteral("\\\\");
        } else if (c == QLatin1Char('"')) {
            out += QStringLiteral("\\\"");
        } else if (c == QLatin1Char('\n')) {
            out += QStringLiteral("\\n");
        } else if (c.unicode() < 0x20) {
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        } else {
            out += c;
        }
    }
    return out + QLatin1Char('"');
}

// Gives the MessageKind enumerator for the generated code. Plural wins over an extra-arg, in
// agreement with parameterOf(), which then ignores the argument too.
QString kindOf(const Message& english) {
    if (english.numerus) {
        return QStringLiteral("Plural");
    }
    return english.argument.isEmpty() ? QStringLiteral("Text") : QStringLiteral("Argument");
}

// The designated initialiser of a message entry.
QString entry(const Message& m, const QString& language, const QString& kind) {
    // A plain message ends up as `{.key = "ok", .kind = MessageKind::Text, .other = u"OK"}`; a
    // plural has one field for each category.
    QString out = QStringLiteral("{.key = \"%1\", .kind = MessageKind::%2").arg(m.key, kind);
    if (!m.numerus) {
        return out + QStringLiteral(", .other = %1}").arg(literal(m.forms.value(0)));
    }
    const QStringList& categories = pluralCategories().at(language);
    std::map<QString, QString> forms;
    for (qsizetype i = 0; i < categories.size(); ++i) {
        // Pairs form i with category i, so the three Russian forms become one, few and many.
        forms[categories[i]] = m.forms.value(i);
    }
    if (!forms.contains(QStringLiteral("other"))) {
        // With the lists above this happens for Russian alone, whose second form is then written
        // twice, as `few` and as `other`.
        forms[QStringLiteral("other")] = forms[QStringLiteral("few")];
    }
    // C++ wants designated initialisers in the order in which the struct declares its fields, so
    // this list must follow MessageEntry. The listed languages have no zero or two form, and those
    // names are passed over.
    for (const char* category : {"other", "zero", "one", "two", "few", "many"}) {
        const QString name = QString::fromLatin1(category);
        if (forms.contains(name)) {
            out += QStringLiteral(", .%1 = %2").arg(name, literal(forms[name]));
        }
    }
    return out + QLatin1Char('}');
}

// Names that cannot serve as members of the generated classes as they stand: `delete` would not
// compile, and `load` would clash with the static function written by writeAccessors(). The
// comparison is case-sensitive. A new fixed member of those classes belongs in the last group.
const QSet<QString>& reservedNames() {
    static const QSet<QString> names{
        // C++ keywords, alternative tokens and Qt's keyword macros
        QStringLiteral("alignas"),
        QStringLiteral("alignof"),
        QStringLiteral("and"),
        QStringLiteral("and_eq"),
        QStringLiteral("asm"),
        QStringLiteral("auto"),
        QStringLiteral("bitand"),
        QStringLiteral("bitor"),
        QStringLiteral("bool"),
        QStringLiteral("break"),
        QStringLiteral("case"),
        QStringLiteral("catch"),
        QStringLiteral("char"),
        QStringLiteral("class"),
        QStringLiteral("compl"),
        QStringLiteral("concept"),
        QStringLiteral("const"),
        QStringLiteral("consteval"),
        QStringLiteral("constexpr"),
        QStringLiteral("constinit"),
        QStringLiteral("continue"),
        QStringLiteral("decltype"),
        QStringLiteral("default"),
        QStringLiteral("delete"),
        QStringLiteral("do"),
        QStringLiteral("double"),
        QStringLiteral("else"),
        QStringLiteral("enum"),
        QStringLiteral("explicit"),
        QStringLiteral("export"),
        QStringLiteral("extern"),
        QStringLiteral("false"),
        QStringLiteral("float"),
        QStringLiteral("for"),
        QStringLiteral("friend"),
        QStringLiteral("goto"),
        QStringLiteral("if"),
        QStringLiteral("inline"),
        QStringLiteral("int"),
        QStringLiteral("long"),
        QStringLiteral("mutable"),
        QStringLiteral("namespace"),
        QStringLiteral("new"),
        QStringLiteral("noexcept"),
        QStringLiteral("not"),
        QStringLiteral("not_eq"),
        QStringLiteral("nullptr"),
        QStringLiteral("operator"),
        QStringLiteral("or"),
        QStringLiteral("or_eq"),
        QStringLiteral("private"),
        QStringLiteral("protected"),
        QStringLiteral("public"),
        QStringLiteral("register"),
        QStringLiteral("requires"),
        QStringLiteral("return"),
        QStringLiteral("short"),
        QStringLiteral("signed"),
        QStringLiteral("sizeof"),
        QStringLiteral("static"),
        QStringLiteral("struct"),
        QStringLiteral("switch"),
        QStringLiteral("template"),
        QStringLiteral("this"),
        QStringLiteral("throw"),
        QStringLiteral("true"),
        QStringLiteral("try"),
        QStringLiteral("typedef"),
        QStringLiteral("typeid"),
        QStringLiteral("typename"),
        QStringLiteral("union"),
        QStringLiteral("unsigned"),
        QStringLiteral("using"),
        QStringLiteral("virtual"),
        QStringLiteral("void"),
        QStringLiteral("volatile"),
        QStringLiteral("while"),
        QStringLiteral("xor"),
        QStringLiteral("xor_eq"),
        QStringLiteral("signals"),
        QStringLiteral("slots"),
        QStringLiteral("emit"),
        QStringLiteral("foreach"),
        QStringLiteral("forever"),
        // members of the generated classes themselves
        QStringLiteral("load"),
        QStringLiteral("create"),
        QStringLiteral("localeName"),
        QStringLiteral("byName"),
        QStringLiteral("languageChanged"),
    };
    return names;
}

// The member name of a key: the key itself unless the language or the class claims it.
QString member(const QString& key) {
    // Changes only the C++ name: the key `delete` gives the function `delete_`, while the entry,
    // the key table and the QML property of a plain text keep `delete`.
    return reservedNames().contains(key) ? key + QLatin1Char('_') : key;
}

// True for an absent reach and for a list with the word "accessor", so "accessor name" passes
// while "name" and "none" do not.
bool hasAccessor(const Message& m) {
    return m.reach.isEmpty() ||
           m.reach.split(QLatin1Char(' ')).contains(QStringLiteral("accessor"));
}

// An absent reach splits into one empty string and so gives false: such a message has an accessor
// but is not marked for name lookup.
bool byName(const Message& m) {
    return m.reach.split(QLatin1Char(' ')).contains(QStringLiteral("name"));
}

// The argument of a generated accessor, with one type for AppLocalizations and another for its QML
// mirror; they differ for whole numbers, std::int64_t against int.
struct Parameter {
    QString cppType;
    QString qmlType;
    QString name;
};

// Derives the argument from the English message: "int days" gives std::int64_t or int named
// `days`, and a plural gives the same types under the fixed name `count`. It must not be called
// for a plain text, whose empty extra-arg would be reported as malformed.
Parameter parameterOf(const Message& m) {
    if (m.numerus) {
        return {QStringLiteral("std::int64_t"), QStringLiteral("int"), QStringLiteral("count")};
    }
    const QStringList parts = m.argument.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() != 2 ||
        (parts[0] != QLatin1String("int") && parts[0] != QLatin1String("text"))) {
        problem(
            QStringLiteral("en: %1: extra-arg must be \"int NAME\" or \"text NAME\"").arg(m.key));
        // The stand-by value lets the caller go on; it does not reach a generated file, because
        // main() writes nothing once a problem is recorded.
        return {QStringLiteral("const QString&"), QStringLiteral("const QString&"),
                QStringLiteral("value")};
    }
    if (parts[0] == QLatin1String("int")) {
        return {QStringLiteral("std::int64_t"), QStringLiteral("int"), parts[1]};
    }
    return {QStringLiteral("const QString&"), QStringLiteral("const QString&"), parts[1]};
}

void write(const QString& path, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    QFile existing(path);
    // A file that does not exist fails to open and so falls through to the writing below.
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == bytes) {
        return; // unchanged: keep the time stamp so that nothing rebuilds
    }
    existing.close();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size()) {
        // main() prints the problems after writing, so a failure here is still reported and gives
        // exit code 1, although files written earlier stay in place.
        problem(QStringLiteral("%1: cannot be written").arg(path));
    }
}

const char* kBanner =
    "// Generated by l10n_gen from app/src/l10n/catalogues; edit the catalogues, not this.\n";

// Makes a language code fit for an identifier: "zh_CN" becomes "ZhCn" and "en" becomes "En". The
// result is part of the name of a function with external linkage, so another scheme would rename
// that function for its callers.
QString suffix(const QString& language) {
    QString out;
    for (const QString& part : language.split(QLatin1Char('_'))) {
        out += part.left(1).toUpper() + part.mid(1).toLower();
    }
    return out;
}

// Writes one compiled catalogue: a constexpr array of entries in key order and a function that
// builds the lookup over it on its first call. The kinds come from the English catalogue;
// kinds.at() relies on check() having refused keys that English lacks.
void writeCatalogue(const QString& dir, const Catalogue& c,
                    const std::map<QString, QString>& kinds) {
    const QString s = suffix(c.language);
    QString out = QString::fromLatin1(kBanner);
    out += QStringLiteral(
        "#include \"l10n/message_lookup.h\"\n\nnamespace app::intl {\nnamespace {\n\n");
    out += QStringLiteral("constexpr MessageEntry kEntries%1[] = {\n").arg(s);
    for (const Message& m : c.messages) {
        out += QStringLiteral("    %1,\n").arg(entry(m, c.language, kinds.at(m.key)));
    }
    out += QStringLiteral("};\n\n} // namespace\n\n");
    out += QStringLiteral("const MessageLookup& messages%1() {\n"
                          "    static const MessageLookup lookup(u\"%2\", kEntries%1);\n"
                          "    return lookup;\n}\n\n} // namespace app::intl\n")
               .arg(s, c.language);
    // The file name keeps the language code as it is, while the names inside use the suffix:
    // catalogue_zh_CN.cpp defines messagesZhCn().
    write(dir + QStringLiteral("/catalogue_%1.cpp").arg(c.language), out);
}

// Builds five files side by side in one pass over the English messages, so that declarations,
// definitions and key table cannot drift apart: `h` and `cpp` for AppLocalizations, `qh` and
// `qcpp` for the QML singleton, `keys` for the table.
void writeAccessors(const QString& dir, const Catalogue& en) {
    QString h = QString::fromLatin1(kBanner);
    h += QStringLiteral(
        "#pragma once\n\n#include \"l10n/locale.h\"\n\n#include <QString>\n#include <cstdint>\n\n"
        "namespace app {\n\n"
        "// The texts of the client in the current language, one member per catalogue key. An\n"
        "// instance holds no state: every instance answers in the language of the latest load.\n"
        "class AppLocalizations {\npublic:\n"
        "    // Registers the catalogue that serves the locale, if any, and makes its name the\n"
        "    // current one; without a catalogue every text is the English one built in here.\n"
        "    static AppLocalizations load(const Locale& locale);\n\n");
    QString cpp = QString::fromLatin1(kBanner);
    cpp += QStringLiteral("#include \"l10n/app_localizations.h\"\n\n#include \"l10n/intl.h\"\n\n"
                          "namespace app {\n\nusing intl::MessageKind;\n\n");
    QString qh = QString::fromLatin1(kBanner);
    qh += QStringLiteral(
        "#pragma once\n\n#include <QObject>\n#include <QString>\n#include "
        "<QtQml/qqmlregistration.h>\n\n"
        "class QQmlEngine;\nclass QJSEngine;\n\nnamespace app {\n\n"
        "// The texts of AppLocalizations for the screens. Every text property notifies on a\n"
        "// language change; a binding that calls one of the methods should also read\n"
        "// `localeName` so that it is evaluated again.\n"
        "class Localizations : public QObject {\n    Q_OBJECT\n    QML_NAMED_ELEMENT(L10n)\n"
        "    QML_SINGLETON\n"
        "    Q_PROPERTY(QString localeName READ localeName NOTIFY languageChanged)\n");
    // Kept apart from `qh` because each plain text adds both a Q_PROPERTY line and a public
    // getter, and the properties are to stand together above `public:`. The two are joined after
    // the loop.
    QString qpublic = QStringLiteral(
        "public:\n    explicit Localizations(QObject* parent = nullptr);\n"
        "    static Localizations* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine);\n\n"
        "    QString localeName() const;\n"
        "    // The text of a name lookup: page labels, modes, hotkey actions, languages ...\n"
        "    Q_INVOKABLE QString byName(const QString& name) const;\n\n");
    QString qcpp = QString::fromLatin1(kBanner);
    qcpp += QStringLiteral(
        "#include \"l10n/localizations.h\"\n\n#include \"l10n/app_localizations.h\"\n"
        "#include \"l10n/intl.h\"\n#include \"l10n/l10n.h\"\n#include "
        "\"l10n/locale_notifier.h\"\n\n"
        "namespace app {\n\n"
        "Localizations::Localizations(QObject* parent) : QObject(parent) {\n"
        "    connect(&LocaleNotifier::instance(), &LocaleNotifier::localeChanged, this,\n"
        "            &Localizations::languageChanged);\n}\n\n"
        "Localizations* Localizations::create(QQmlEngine*, QJSEngine*) {\n"
        "    return new Localizations;\n}\n\n"
        "QString Localizations::localeName() const {\n    return intl::currentLocaleName();\n}\n\n"
        "QString Localizations::byName(const QString& name) const {\n"
        "    return localizedName(name);\n}\n\n");
    QString keys = QString::fromLatin1(kBanner);
    keys += QStringLiteral("#include \"l10n/catalogue_keys.h\"\n\nnamespace app::intl {\n\n"
                           "std::span<const KeyInfo> catalogueKeys() {\n"
                           "    static constexpr KeyInfo keys[] = {\n");
    for (const Message& m : en.messages) {
        const QString kind = kindOf(m);
        // Written before the accessor test below, so the table also lists messages that are
        // reached by name or by nothing.
        keys += QStringLiteral("        {\"%1\", %2, %3, MessageKind::%4},\n")
                    .arg(m.key, hasAccessor(m) ? QStringLiteral("true") : QStringLiteral("false"),
                         byName(m) ? QStringLiteral("true") : QStringLiteral("false"), kind);
        if (!hasAccessor(m)) {
            continue;
        }
        const QString name = member(m.key);
        // The English entry is compiled into the accessor itself, which is what allows a text to
        // be shown when no catalogue serves the locale.
        const QString fallback = entry(m, QStringLiteral("en"), kind);
        if (kind == QLatin1String("Text")) {
            h += QStringLiteral("    QString %1() const;\n").arg(name);
            // The two-argument arg() replaces in a single pass. Chained calls would search the
            // inserted text as well and could replace a "%1" that belongs to the message.
            cpp += QStringLiteral("QString AppLocalizations::%1() const {\n"
                                  "    return intl::message(%2);\n}\n\n")
                       .arg(name, fallback);
            // The property bears the key and the getter the member name, so a reserved key is
            // still read under its own name in QML.
            qh += QStringLiteral("    Q_PROPERTY(QString %1 READ %2 NOTIFY languageChanged)\n")
                      .arg(m.key, name);
            qpublic += QStringLiteral("    QString %1() const;\n").arg(name);
            qcpp += QStringLiteral("QString Localizations::%1() const {\n"
                                   "    return currentAppLocalizations().%1();\n}\n\n")
                        .arg(name);
            continue;
        }
        // Messages that take an argument cannot be properties, so from here on they become
        // functions, invokable from QML.
        const Parameter p = parameterOf(m);
        h += QStringLiteral("    QString %1(%2 %3) const;\n").arg(name, p.cppType, p.name);
        // A number is handed on by name and a text as a QString temporary: "int days" ends in
        // `days`, "text name" in `QString(name)`.
        const QString argument = p.cppType == QLatin1String("std::int64_t")
                                     ? p.name
                                     : QStringLiteral("QString(%1)").arg(p.name);
        // Here the single pass matters most: the fallback of an Argument message contains "%1",
        // which has to reach the generated file unchanged.
        cpp += QStringLiteral("QString AppLocalizations::%1(%2 %3) const {\n"
                              "    return intl::message(%4, %5);\n}\n\n")
                   .arg(name, p.cppType, p.name, fallback, argument);
        qpublic += QStringLiteral("    Q_INVOKABLE QString %1(%2 %3) const;\n")
                       .arg(name, p.qmlType, p.name);
        qcpp += QStringLiteral("QString Localizations::%1(%2 %3) const {\n"
                               "    return currentAppLocalizations().%1(%3);\n}\n\n")
                    .arg(name, p.qmlType, p.name);
    }
    h += QStringLiteral("};\n\n} // namespace app\n");
    cpp += QStringLiteral("} // namespace app\n");
    // Closes the property block, appends the collected public section and adds the signal that the
    // properties name in NOTIFY.
    qh += QLatin1Char('\n') + qpublic +
          QStringLiteral("\nsignals:\n    void languageChanged();\n};\n\n} // namespace app\n");
    qcpp += QStringLiteral("} // namespace app\n");
    keys += QStringLiteral("    };\n    return keys;\n}\n\n} // namespace app::intl\n");
    write(dir + QStringLiteral("/app_localizations.h"), h);
    write(dir + QStringLiteral("/app_localizations.cpp"), cpp);
    write(dir + QStringLiteral("/localizations.h"), qh);
    write(dir + QStringLiteral("/localizations.cpp"), qcpp);
    write(dir + QStringLiteral("/catalogue_keys.cpp"), keys);
}

} // namespace

// Reads the catalogues, checks them, and generates only if nothing was found. Returns 0 on
// success, 1 when there are problems and 2 for missing arguments.
int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments().mid(1);
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: l10n_gen OUT_DIR en.ts [other.ts ...]\n");
        return 2;
    }
    const QString dir = args[0] + QStringLiteral("/l10n");
    QDir().mkpath(dir);
    std::vector<Catalogue> catalogues;
    for (const QString& path : args.mid(1)) {
        catalogues.push_back(read(path));
    }
    // A reference into the vector, valid because no catalogue is added after this point.
    const Catalogue& english = catalogues.front();
    if (english.language != QLatin1String("en")) {
        problem(QStringLiteral("the first catalogue must be the English one"));
    }
    std::map<QString, QString> kinds;
    for (const Message& m : english.messages) {
        kinds[m.key] = kindOf(m);
        if (!m.argument.isEmpty() || m.numerus) {
            // Called for its check alone, so that a malformed extra-arg is recorded before the
            // decision to write. Plain texts are left out because they have no argument to parse.
            parameterOf(m);
        }
    }
    for (const Catalogue& c : catalogues) {
        check(c, english);
    }
    // With a problem on record no file is touched, and the output of an earlier run stays as it
    // was.
    if (problems.isEmpty()) {
        for (const Catalogue& c : catalogues) {
            writeCatalogue(dir, c, kinds);
        }
        writeAccessors(dir, english);
    }
    // Comes after the writing so that failures from write() are printed too.
    for (const QString& p : problems) {
        std::fprintf(stderr, "l10n_gen: %s\n", qPrintable(p));
    }
    return problems.isEmpty() ? 0 : 1;
}
