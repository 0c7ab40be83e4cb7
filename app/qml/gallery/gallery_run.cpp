/*
 * Reads the list of pages from JSON registries in the resources, then grabs the pages into PNG
 * files, searches them for leftover English, or opens them in a browser window. The two checking
 * runs work alike: they install countQmlMessages, load one host window, hand its Loader one page
 * after another through the source property, let the event loop run until motion settles, inspect
 * the window and unload the page. Each returns its own problem count plus g_qmlWarnings, a global
 * that no run resets. A QGuiApplication has to exist before any run starts.
 */
#include "gallery_run.h"

#include "kit/theme.h"
#include "l10n/app_localizations.h"
#include "l10n/messages_all.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <memory>

namespace app::gallery {

namespace {

// Has no trailing slash: it serves as the engines' import path and as the prefix of page URLs,
// where the slash is added on joining.
const QString kImportPath = QStringLiteral("qrc:/qt/qml");

// A missing key and a value that is not a string both come back empty, so callers need only test
// isEmpty().
QString fieldOf(const QJsonObject& object, const char* key) {
    return object.value(QLatin1String(key)).toString();
}

// Runs the event loop for ms milliseconds.
void pump(int ms) {
    QEventLoop loop;
    // The timeout is delivered by the running loop, so quit cannot come before exec() and be lost,
    // even for a very small ms.
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until done() holds or ms milliseconds have passed.
template <class Done>
bool pumpUntil(Done done, int ms) {
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the clock, so one that already holds returns true without
    // handling an event. Events run in slices of 10 ms, so a limit of 2000 may be overrun by about
    // one slice.
    while (!done()) {
        if (timer.elapsed() > ms) {
            return false;
        }
        pump(10);
    }
    return true;
}

// Counts the warnings of the run: the engine's own and every warning logged through Qt, but for
// the platform's remarks on the machine it runs on.
int g_qmlWarnings = 0;

// Takes the place of Qt's own message output while installed. Warnings and critical messages raise
// the count; debug, info and platform messages are only printed.
void countQmlMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const QByteArray category(context.category ? context.category : "");
    const bool platform = category.startsWith("qt.qpa") || category.startsWith("qt.rhi") ||
                          message.startsWith(QLatin1String("QStandardPaths:"));
    if (type != QtDebugMsg && type != QtInfoMsg && !platform) {
        ++g_qmlWarnings;
    }
    // Printed whether counted or not, since with this handler installed nothing else writes the
    // message out.
    std::fprintf(stderr, "%s\n", qPrintable(message));
}

void watchEngine(QQmlEngine& engine) {
    // The message handler counts the engine's warnings: it prints each of them.
    engine.addImportPath(kImportPath);
}

// The page host: the themed window with one page in a Loader.
const char* const kHost = R"(
import QtQuick
import Lumeri.Kit

ThemedWindow {
    property alias source: loader.source
    property alias status: loader.status
    Loader { id: loader; anchors.fill: parent }
}
)";

// The fixed English texts (longer than one letter) that the language's catalogue gives
// otherwise; a text a catalogue leaves as in English is not counted.
QSet<QString> englishOnly(const QString& language) {
    QSet<QString> texts;
    // A language without a catalogue of its own yields an empty set, and then no text is reported
    // for it.
    const intl::MessageLookup* own = intl::findExact(language);
    if (!own) {
        return texts;
    }
    for (const intl::MessageEntry& entry : intl::messagesEn().entries()) {
        const intl::MessageEntry* theirs = own->find(entry.key);
        // Evaluation below passes no arguments, so only plain texts take part. A key the language
        // lacks is skipped as well.
        if (entry.kind != intl::MessageKind::Text || !theirs) {
            continue;
        }
        const QString english = intl::evaluate(entry, {});
        // Two keys may share one English text; it goes in as soon as one of them is translated
        // differently.
        if (english.size() > 1 && intl::evaluate(*theirs, {}) != english) {
            texts.insert(english);
        }
    }
    // The fixtures' data that reads like a catalogue text: a language's own name and the core's
    // names of a proxy group and its type.
    texts.remove(intl::ownLanguageName(QStringLiteral("en")));
    texts.remove(QStringLiteral("Auto"));
    texts.remove(QStringLiteral("Fallback"));
    return texts;
}

// What a shown item reads out: the text of a text item, a field's placeholder and the
// accessible name it is given.
void collectShownTexts(const QQuickItem* item, QSet<QString>& into) {
    // isVisible() already takes the ancestors into account, but opacity() is the item's own.
    // Returning here drops the whole subtree, so children of a fully transparent item are not read
    // either.
    if (!item->isVisible() || item->opacity() <= 0) {
        return;
    }
    // The classes are matched by name because Qt declares them in private headers. inherits() also
    // accepts derived types, such as the text fields of Qt Quick Controls.
    if (item->inherits("QQuickText") || item->inherits("QQuickTextInput") ||
        item->inherits("QQuickTextEdit")) {
        into.insert(item->property("text").toString());
        // An item without this property adds an empty string, which matches nothing because
        // englishOnly keeps only texts longer than one character.
        into.insert(item->property("placeholderText").toString());
    }
    // The attached accessibility object is a QObject child of its item, not a visual one, so it is
    // looked for in children() while the recursion below follows childItems().
    for (const QObject* child : item->children()) {
        if (qstrcmp(child->metaObject()->className(), "QQuickAccessibleAttached") == 0) {
            into.insert(child->property("name").toString());
        }
    }
    for (const QQuickItem* child : item->childItems()) {
        collectShownTexts(child, into);
    }
}

// The page host's window in engine, or none, said, when it does not load.
std::unique_ptr<QObject> loadHost(QQmlEngine& engine, QQuickWindow*& window) {
    // Must come before setData, which compiles the host and has to resolve its import of
    // Lumeri.Kit.
    watchEngine(engine);
    QQmlComponent component(&engine);
    component.setData(kHost, QUrl(QStringLiteral("qrc:/gallery/Host.qml")));
    std::unique_ptr<QObject> host(component.create());
    // create() gives null on an error and the cast passes null on, so one test covers a failed
    // load and a root that is not a window. The window is only borrowed: it lives as long as the
    // returned host.
    window = qobject_cast<QQuickWindow*>(host.get());
    if (!window) {
        std::fprintf(stderr, "gallery: the page host did not load: %s\n",
                     qPrintable(component.errorString()));
        return nullptr;
    }
    return host;
}

// Lets the browser's QML switch the brightness of the Theme singleton. Q_OBJECT in a .cpp file is
// the reason for including gallery_run.moc at the end.
class ThemeSwitch : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    Q_INVOKABLE void setDark(bool dark) { kit::Theme::instance().setDark(dark); }
};

} // namespace

// Appends to pages and stops at the first error, so after a false return pages may hold the
// entries of earlier files.
bool readRegistries(std::vector<GalleryPage>& pages, QString& error) {
    const QDir dir(QStringLiteral(":/gallery"));
    // Sorting by name fixes the order of the modules, whatever order the resource system lists the
    // files in.
    const QStringList files = dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    for (const QString& name : files) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("%1 cannot be read").arg(name);
            return false;
        }
        QJsonParseError parseError;
        const QJsonObject root = QJsonDocument::fromJson(file.readAll(), &parseError).object();
        const QString module = fieldOf(root, "module");
        const QString uri = fieldOf(root, "uri");
        const QJsonArray list = root.value(QLatin1String("pages")).toArray();
        // Broken JSON gives an empty object, so the fields can be read first and the parse error
        // tested together with them.
        if (parseError.error != QJsonParseError::NoError || module.isEmpty() || uri.isEmpty() ||
            list.isEmpty()) {
            error = QStringLiteral("%1 needs \"module\", \"uri\" and \"pages\"").arg(name);
            return false;
        }
        // A uri of "Lumeri.Kit.Gallery" becomes "qrc:/qt/qml/Lumeri/Kit/Gallery", and a component
        // "Cards" in it ends as ".../Gallery/Cards.qml".
        const QString base = kImportPath + QLatin1Char('/') + QString(uri).replace('.', '/');
        for (const QJsonValue& value : list) {
            const QJsonObject page = value.toObject();
            const QString pageName = fieldOf(page, "name");
            const QString component = fieldOf(page, "component");
            if (pageName.isEmpty() || component.isEmpty()) {
                error = QStringLiteral("%1: a page needs \"name\" and \"component\"").arg(name);
                return false;
            }
            const QString title = fieldOf(page, "title");
            pages.push_back({module, pageName, title.isEmpty() ? pageName : title,
                             QUrl(base + QLatin1Char('/') + component + QStringLiteral(".qml"))});
        }
    }
    // Reached when the directory holds no registry at all; a registry with an empty page list has
    // failed above.
    if (pages.empty()) {
        error = QStringLiteral("no gallery page is registered");
        return false;
    }
    return true;
}

// The first size is also the one in which both checking runs open their window, so the list must
// not become empty.
const std::vector<ShotSize>& shotSizes() {
    static const std::vector<ShotSize> sizes{{{1280, 800}, QStringLiteral("1280x800")},
                                             {{420, 860}, QStringLiteral("420x860")}};
    return sizes;
}

int renderScreenshots(const std::vector<GalleryPage>& pages, const QString& dir) {
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "gallery: cannot create %s\n", qPrintable(dir));
        return 1;
    }
    qInstallMessageHandler(countQmlMessages);
    int problems = 0;
    {
        QQmlEngine engine;
        QQuickWindow* window = nullptr;
        // Declared after the engine and so destroyed before it: the window's QML objects need a
        // live engine while they go.
        const std::unique_ptr<QObject> host = loadHost(engine, window);
        if (!host) {
            return 1;
        }
        // Counted on the render thread.
        std::atomic<int> frames = 0;
        // With the default connection the lambda could be queued to the window's thread and count
        // a frame only when the event loop got to it. The direct call may run on another thread,
        // hence the atomic.
        QObject::connect(
            window, &QQuickWindow::frameSwapped, window, [&frames] { ++frames; },
            Qt::DirectConnection);
        for (const GalleryPage& page : pages) {
            const int warningsBefore = g_qmlWarnings;
            // The page before ended in the last size, so this makes every page load in the first
            // one.
            window->resize(shotSizes().front().size);
            window->show();
            window->setProperty("source", page.source);
            // The Loader's status values match those of QQmlComponent. A qrc file loads
            // synchronously here, so the status is final as soon as source is set.
            if (window->property("status").toInt() != QQmlComponent::Ready) {
                std::fprintf(stderr, "gallery: %s-%s did not load\n", qPrintable(page.module),
                             qPrintable(page.name));
                ++problems;
                continue;
            }
            bool first = true;
            for (const ShotSize& shot : shotSizes()) {
                window->resize(shot.size);
                // The result is not needed: a window that never reaches the size gives an image of
                // the wrong size, which is reported below.
                pumpUntil([&] { return window->size() == shot.size; }, 2000);
                for (const bool dark : {false, true}) {
                    kit::Theme::instance().setDark(dark);
                    // Enter animations run 300 ms from a page's first frame, which software
                    // OpenGL may take a while to draw; later only the new layout or colours need
                    // a frame.
                    if (first) {
                        const int drawn = frames.load();
                        pumpUntil([&] { return frames.load() > drawn; }, 10000);
                    }
                    // 600 ms leaves room for the 300 ms animations. With two sizes in two themes,
                    // the fixed waits of a page come to 600 + 3 * 200 = 1200 ms.
                    pump(first ? 600 : 200);
                    first = false;
                    const QImage image = window->grabWindow();
                    // Gives names such as kit-cards-420x860-dark.png. All places are filled in one
                    // pass, so a "%2" inside dir stays as it is.
                    const QString file =
                        QStringLiteral("%1/%2-%3-%4-%5.png")
                            .arg(dir, page.module, page.name, shot.name,
                                 dark ? QStringLiteral("dark") : QStringLiteral("light"));
                    // The grab is in device pixels: at a ratio of 2 the 1280x800 shot has to be
                    // 2560x1600. A failed grab is an empty image and fails the same test.
                    if (image.size() != shot.size * window->devicePixelRatio() ||
                        !image.save(file)) {
                        std::fprintf(stderr, "gallery: %s was not written\n", qPrintable(file));
                        ++problems;
                    }
                }
            }
            // The next page has to load in the light theme, since its first shot is a light one.
            kit::Theme::instance().setDark(false);
            window->setProperty("source", QUrl());
            // Lets the Loader's deferred deletion run, so that warnings raised while the page goes
            // are put down to this page and not the next.
            pump(50);
            // Only names the page. The warnings reach the result through g_qmlWarnings, and adding
            // them to problems would count them twice.
            if (g_qmlWarnings != warningsBefore) {
                std::fprintf(stderr, "gallery: %s-%s logged %d QML warning(s)\n",
                             qPrintable(page.module), qPrintable(page.name),
                             g_qmlWarnings - warningsBefore);
            }
        }
    }
    // The window and the engine are gone by now, so warnings from their destruction have been
    // counted too.
    qInstallMessageHandler(nullptr);
    return problems + g_qmlWarnings;
}

int checkEnglishLeft(const std::vector<GalleryPage>& pages) {
    qInstallMessageHandler(countQmlMessages);
    int problems = 0;
    {
        QQmlEngine engine;
        QQuickWindow* window = nullptr;
        const std::unique_ptr<QObject> host = loadHost(engine, window);
        if (!host) {
            return 1;
        }
        window->resize(shotSizes().front().size);
        window->show();
        for (const QString& language :
             {QStringLiteral("ja"), QStringLiteral("ru"), QStringLiteral("zh_CN")}) {
            // "zh_CN" gives "zh" and "CN", and the second part becomes Locale's third argument;
            // "ja" has no second part and leaves it unset.
            const QStringList parts = language.split(QLatin1Char('_'));
            // Comes before the pages are loaded, so that each builds its texts in this language.
            AppLocalizations::load(
                Locale(parts.value(0), std::nullopt,
                       parts.size() > 1 ? std::optional(parts.value(1)) : std::nullopt));
            const QSet<QString> english = englishOnly(language);
            for (const GalleryPage& page : pages) {
                // The kit's own pages show its controls with sample texts; the screens' pages
                // use them with the client's texts.
                if (page.module == u"kit") {
                    continue;
                }
                window->setProperty("source", page.source);
                if (window->property("status").toInt() != QQmlComponent::Ready) {
                    std::fprintf(stderr, "gallery: %s-%s did not load\n", qPrintable(page.module),
                                 qPrintable(page.name));
                    ++problems;
                    continue;
                }
                // Sheets and dialogs open with a motion of up to 300 ms.
                pump(400);
                // Being a set, it counts a text once per page and language, however many items
                // show it.
                QSet<QString> shown;
                collectShownTexts(window->contentItem(), shown);
                QStringList left;
                for (const QString& text : shown) {
                    // Only whole texts match; an English text inside a longer one is not found.
                    if (english.contains(text)) {
                        left.append(text);
                    }
                }
                // The order of a QSet is unspecified, so sorting keeps the output the same from
                // run to run.
                left.sort();
                for (const QString& text : left) {
                    std::fprintf(stderr, "gallery: %s-%s shows English in %s: \"%s\"\n",
                                 qPrintable(page.module), qPrintable(page.name),
                                 qPrintable(language), qPrintable(text));
                }
                problems += int(left.size());
                window->setProperty("source", QUrl());
                pump(20);
            }
        }
    }
    qInstallMessageHandler(nullptr);
    return problems + g_qmlWarnings;
}

int browse(const std::vector<GalleryPage>& pages) {
    QQmlApplicationEngine engine;
    engine.addImportPath(kImportPath);
    QVariantList list;
    for (const GalleryPage& page : pages) {
        list.append(
            QVariantMap{{QStringLiteral("title"), page.module + QStringLiteral(" · ") + page.title},
                        {QStringLiteral("source"), page.source}});
    }
    // May live on the stack because exec() runs inside this function, so it outlasts the event
    // loop.
    ThemeSwitch themeSwitch;
    // Has to precede load(): initial properties go only to root objects created afterwards.
    engine.setInitialProperties(
        {{QStringLiteral("pages"), list},
         {QStringLiteral("themeSwitch"), QVariant::fromValue<QObject*>(&themeSwitch)}});
    engine.load(QUrl(kImportPath + QStringLiteral("/Lumeri/Kit/Gallery/GalleryBrowser.qml")));
    // Without a window, nothing the user could close would end the event loop, so a failed load
    // returns at once.
    if (engine.rootObjects().isEmpty()) {
        return 1;
    }
    return QGuiApplication::exec();
}

} // namespace app::gallery

#include "gallery_run.moc"
