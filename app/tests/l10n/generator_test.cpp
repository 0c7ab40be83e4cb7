/*
 * Runs the catalogue generator as a separate process on small sets of translation files and checks
 * which sets it accepts. Three helpers build one message each, catalogue wraps messages into a TS
 * document, and healthy collects four documents that agree. generate writes a set to a temporary
 * directory, starts the program and reports its exit code, its error output and whether the header
 * exists. A refused set must give exit code 1 and leave no header.
 */
#include "support/files.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>

namespace app {
namespace {

// The three kinds of message of a small catalogue, with their translations.
QString plain(const QString& text) {
    // The text goes into the XML unescaped, so it must not contain an ampersand or an opening
    // angle bracket.
    return "<message id=\"add\"><source>Add</source><translation>" + text +
           "</translation></message>";
}

QString argument(const QString& text, const QString& extra = {}) {
    return "<message id=\"nullTip\"><source>No %1 yet</source><translation>" + text +
           "</translation>" + extra + "</message>";
}

QString plural(const QStringList& texts) {
    QString forms;
    for (const QString& text : texts) {
        forms += "<numerusform>" + text + "</numerusform>";
    }
    return "<message id=\"daysAgo\" numerus=\"yes\"><source>%n days ago</source><translation>" +
           forms + "</translation></message>";
}

QByteArray catalogue(const char* language, const QStringList& messages) {
    // One arg call fills in both values in a single pass, so a %1 that arrives inside a message is
    // left as it is and not taken for a place to fill.
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n"
               "<TS version=\"2.1\" language=\"%1\" sourcelanguage=\"en\"><context><name></name>%2"
               "</context></TS>\n")
        .arg(QLatin1String(language), messages.join(QString()))
        .toUtf8();
}

// The four catalogues of a healthy set, by language; a case replaces one of them.
std::map<QString, QByteArray> healthy() {
    // The number of plural forms follows the language: two for English, one for Japanese and
    // Chinese, three for Russian. Each call returns a new map, so a case can change its copy
    // without touching the next one.
    return {
        {"en",
         catalogue("en", {plain("Add"), argument("No %1 yet", "<extra-arg>text label</extra-arg>"),
                          plural({"1 day ago", "%n days ago"})})},
        {"ja",
         catalogue("ja", {plain("追加"), argument("まだ%1はありません"), plural({"%n日前"})})},
        {"ru", catalogue("ru", {plain("Добавить"), argument("%1 пока отсутствуют"),
                                plural({"%n день назад", "%n дня назад", "%n дней назад"})})},
        {"zh_CN", catalogue("zh_CN", {plain("添加"), argument("暂无%1"), plural({"%n 天前"})})},
    };
}

struct Outcome {
    int exitCode;
    QString errors;
    bool generated;
};

Outcome generate(const std::map<QString, QByteArray>& catalogues) {
    // The directory is removed when the function returns, so the header has to be looked for
    // before that, in the return statement.
    QTemporaryDir dir;
    QStringList arguments{dir.filePath("out")};
    for (const char* language : {"en", "ja", "ru", "zh_CN"}) {
        const QString path = dir.filePath(QStringLiteral("%1.ts").arg(QLatin1String(language)));
        test::put(path, catalogues.at(QLatin1String(language)));
        arguments << path;
    }
    QProcess process;
    process.start(QStringLiteral(L10N_GEN_PATH), arguments);
    process.waitForFinished(60000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardError()),
            QFile::exists(dir.filePath("out/l10n/app_localizations.h"))};
}

TEST(CatalogueCompiler, CompilesAgreeingCatalogues) {
    // The refusals below rest on this result: each starts from the same set and changes one
    // language, so the change must be what turns the set down.
    const Outcome run = generate(healthy());
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_TRUE(run.generated);
}

TEST(CatalogueCompiler, RefusesCataloguesThatDisagree) {
    struct Case {
        const char* what;
        const char* language;
        QStringList messages;
        const char* error;
    };
    const Case cases[] = {
        {"a key missing", "ja", {plain("追加"), plural({"%n日前"})}, "ja: nullTip: missing"},
        {"a key added",
         "ja",
         {plain("追加"), argument("まだ%1はありません"), plural({"%n日前"}),
          R"(<message id="extra"><source>x</source><translation>余分</translation></message>)"},
         "ja: extra: not in the English catalogue"},
        {"an unfinished translation",
         "ru",
         {R"(<message id="add"><source>Add</source><translation type="unfinished">Добавить</translation></message>)",
          argument("%1 пока отсутствуют"),
          plural({"%n день назад", "%n дня назад", "%n дней назад"})},
         "ru: add: translation is unfinished"},
        {"an empty translation",
         "zh_CN",
         {plain(""), argument("暂无%1"), plural({"%n 天前"})},
         "zh_CN: add: empty translation"},
        {"a lost argument",
         "zh_CN",
         {plain("添加"), argument("暂无"), plural({"%n 天前"})},
         "zh_CN: nullTip: needs exactly one %1"},
        {"a placeholder in a fixed text",
         "ja",
         {plain("%1を追加"), argument("まだ%1はありません"), plural({"%n日前"})},
         "ja: add: a fixed text with a placeholder"},
        {"too few plural forms",
         "ru",
         {plain("Добавить"), argument("%1 пока отсутствуют"),
          plural({"%n день назад", "%n дней назад"})},
         "ru: daysAgo: 2 plural forms, 3 wanted"},
        {"a plural form without its number",
         "ja",
         {plain("追加"), argument("まだ%1はありません"), plural({"数日前"})},
         "ja: daysAgo: a plural form without %n"},
    };
    for (const Case& c : cases) {
        auto catalogues = healthy();
        catalogues[QLatin1String(c.language)] = catalogue(c.language, c.messages);
        const Outcome run = generate(catalogues);
        EXPECT_EQ(run.exitCode, 1) << c.what;
        // The expected text names language, key and reason, which ties the refusal to the change
        // made by the case. Searching within the output leaves room for other messages.
        EXPECT_TRUE(run.errors.contains(QLatin1String(c.error)))
            << c.what << ": " << run.errors.toStdString();
        EXPECT_FALSE(run.generated) << c.what;
    }
    auto broken = healthy();
    // The closing context and TS tags and the line break take 16 bytes, so cutting 20 also takes
    // the last four of the closing message tag and leaves XML that is not well formed. The wording
    // of the error is left open here.
    broken["ru"].chop(20);
    const Outcome run = generate(broken);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_FALSE(run.generated);
}

} // namespace
} // namespace app
