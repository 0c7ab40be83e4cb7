// The gallery of the client's screen elements: `gallery` shows every registered page in a window;
// `gallery --screenshots DIR [--only module-page] [--shard k/n]` renders them into PNG files and
// exits with a failure when a page logs a QML warning or does not load. `--language ru` (en, ja,
// ru, zh_CN) shows the pages in that language. `gallery --english` shows every page in ja, ru and
// zh_CN and fails on an English catalogue text left in one.

#include "core/runtime_config/landing_proxy.h"
#include "database/database.h"
#include "gallery_run.h"
#include "l10n/app_localizations.h"
#include "platform/secret_store.h"
#include "providers/container.h"
#include "providers/database/database_list.h"
#include "providers/qml/qml_container.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QQuickStyle>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("gallery"));
    QQuickStyle::setStyle(QStringLiteral("Material"));
    // The state the kit keeps in providers (selections, the back-block flag), and a database of
    // its own that the pages' fixtures fill and that goes with the run.
    QTemporaryDir scratch;
    app::Database database(scratch.filePath(QStringLiteral("gallery.db")));
    app::ProviderContainer container({app::databaseProvider.overrideWithValue(&database)});
    app::setQmlContainer(&container);
    // The landing proxy page keeps its value in a secret store: a file store of the run's own.
    app::setHostedLandingProxyStorage(std::make_shared<app::platform::EncryptedFileStorage>(
        scratch.filePath(QStringLiteral("secrets")), scratch.filePath(QStringLiteral("keys"))));

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption shots(QStringLiteral("screenshots"),
                                   QStringLiteral("Render every page into PNG files in <dir>."),
                                   QStringLiteral("dir"));
    const QCommandLineOption only(QStringLiteral("only"),
                                  QStringLiteral("Only the pages named <module-page>."),
                                  QStringLiteral("name"));
    const QCommandLineOption language(QStringLiteral("language"),
                                      QStringLiteral("Show the pages in <locale> (en by default)."),
                                      QStringLiteral("locale"), QStringLiteral("en"));
    const QCommandLineOption shard(
        QStringLiteral("shard"),
        QStringLiteral("Only every <n>th page from the <k>th on (counting from 0), as k/n."),
        QStringLiteral("k/n"));
    const QCommandLineOption english(
        QStringLiteral("english"),
        QStringLiteral("Show every page in ja, ru and zh_CN and fail on an English text left."));
    parser.addOption(shots);
    parser.addOption(english);
    parser.addOption(only);
    parser.addOption(shard);
    parser.addOption(language);
    parser.process(application);
    const QStringList parts = parser.value(language).split(QLatin1Char('_'));
    app::AppLocalizations::load(
        app::Locale(parts.value(0), std::nullopt,
                    parts.size() > 1 ? std::optional(parts.value(1)) : std::nullopt));

    std::vector<app::gallery::GalleryPage> pages;
    QString error;
    if (!app::gallery::readRegistries(pages, error)) {
        std::fprintf(stderr, "gallery: %s\n", qPrintable(error));
        return 2;
    }
    if (parser.isSet(only)) {
        const QStringList wanted = parser.values(only);
        std::erase_if(pages, [&](const app::gallery::GalleryPage& p) {
            return !wanted.contains(p.module + QLatin1Char('-') + p.name);
        });
        if (pages.empty()) {
            std::fprintf(stderr, "gallery: no page matches --only\n");
            return 2;
        }
    }
    if (parser.isSet(shard)) {
        const QStringList parts = parser.value(shard).split(QLatin1Char('/'));
        bool kRead = false;
        bool nRead = false;
        const qsizetype k = parts.value(0).toLongLong(&kRead);
        const qsizetype n = parts.value(1).toLongLong(&nRead);
        if (parts.size() != 2 || !kRead || !nRead || n < 1 || k < 0 || k >= n) {
            std::fprintf(stderr, "gallery: --shard takes k/n with 0 <= k < n\n");
            return 2;
        }
        std::vector<app::gallery::GalleryPage> mine;
        for (size_t i = size_t(k); i < pages.size(); i += size_t(n)) {
            mine.push_back(pages[i]);
        }
        pages = std::move(mine);
    }
    if (parser.isSet(english)) {
        const int problems = app::gallery::checkEnglishLeft(pages);
        if (problems) {
            std::fprintf(stderr, "gallery: %d problem(s)\n", problems);
        }
        return problems ? 1 : 0;
    }
    if (parser.isSet(shots)) {
        const int problems = app::gallery::renderScreenshots(pages, parser.value(shots));
        if (problems) {
            std::fprintf(stderr, "gallery: %d problem(s)\n", problems);
        }
        return problems ? 1 : 0;
    }
    return app::gallery::browse(pages);
}
