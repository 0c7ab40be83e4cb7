// The root navigator over a real page stack of the kit: a page C++ pushes by its address is shown
// and answers when it closes, and the way back to the first page closes every dialog and sheet
// of the window, also those of a page stack inside a page (the wide home's pages).

#include "app/root_navigator.h"
#include "common/base/errors.h"
#include "support/async.h"

#include <QDir>
#include <QFile>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace app::test {
namespace {

// A window like the client's: the root stack, whose first page holds a stack of its own.
const char* const kRoot = R"(
import QtQuick
import Lumeri.Kit

Item {
    width: 900; height: 700
    PageStack {
        id: navigator
        objectName: "navigator"
        anchors.fill: parent
        initialPage: Component {
            Item {
                objectName: "firstPage"
                PageStack {
                    id: inner
                    objectName: "inner"
                    anchors.fill: parent
                    initialPage: Component { Item { objectName: "innerFirst" } }
                }
            }
        }
    }
    Component { id: sheet; Item { objectName: "sheetContent"; implicitHeight: 200 } }
    Component { id: dialog; Item { objectName: "dialogContent"; width: 200; height: 100 } }

    function openSheetInside() {
        const inner = navigator.routes[0].page.children[0]
        Navigator.showExtend(inner.currentPage, sheet, {})
    }
    function openDialog() { Navigator.showDialog(null, dialog, {}) }
    function closeTop(value) { Navigator.pop(navigator.currentPage, value) }
    function depth() { return navigator.depth }
    function innerDepth() { return navigator.routes[0].page.children[0].depth }
    function label() { return navigator.currentPage.label || "" }
}
)";

// The page the tests push. It declares `label`, so push can set the property from its map and
// `label()` in kRoot can read it back; a page without the property reads as "" there.
const char* const kPage = R"(
import QtQuick
Item { property string label }
)";

// Writes both QML sources to a temporary folder, shows the root in a real window and puts a
// RootNavigator over its outer stack. The tests act on the window through the QML functions of
// kRoot, by way of `call`.
class RootNavigatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        write("Root.qml", kRoot);
        write("Page.qml", kPage);
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        // The warnings are collected here and judged in TearDown, so the load that fails on
        // purpose must also stay free of engine warnings.
        QObject::connect(&m_engine, &QQmlEngine::warnings, [this](const QList<QQmlError>& found) {
            for (const QQmlError& warning : found) {
                m_warnings << warning.toString();
            }
        });
        m_view = std::make_unique<QQuickView>(&m_engine, nullptr);
        // A local file loads synchronously, so the status is already final on the next line.
        m_view->setSource(QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("Root.qml"))));
        ASSERT_EQ(m_view->status(), QQuickView::Ready)
            << m_view->errors().value(0).toString().toStdString();
        m_view->show();
        // The navigator is given a function, not the item: the stack is looked up by its
        // objectName whenever the function is called.
        m_navigator = std::make_unique<RootNavigator>(m_engine, [this]() -> QQuickItem* {
            return m_view->rootObject()->findChild<QQuickItem*>(QStringLiteral("navigator"));
        });
    }

    void TearDown() override {
        EXPECT_TRUE(m_warnings.isEmpty()) << m_warnings.join(u'\n').toStdString();
    }

    // The file is flushed and closed when `file` goes out of scope, so the text is on disk before
    // the view reads it. A failed assertion leaves this function but not its caller.
    void write(const char* name, const char* text) {
        QFile file(m_dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QUrl page() const { return QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("Page.qml"))); }
    // Calls a function of the root item. The argument count has to match the QML signature, so an
    // invalid QVariant stands for "no argument" and cannot itself be passed.
    QVariant call(const char* function, QVariant argument = {}) {
        QVariant result;
        if (argument.isValid()) {
            QMetaObject::invokeMethod(m_view->rootObject(), function,
                                      Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, argument));
        } else {
            QMetaObject::invokeMethod(m_view->rootObject(), function,
                                      Q_RETURN_ARG(QVariant, result));
        }
        return result;
    }
    int depth() { return call("depth").toInt(); }
    // The layers of the window that are still open.
    int openLayers() {
        // A layer that is already closing still exists for a while but is not counted, so this can
        // drop to 0 before the depths do.
        int open = 0;
        for (QQuickItem* item : m_view->contentItem()->findChildren<QQuickItem*>()) {
            const QVariant kind = item->property("kind");
            if (item->property("isStackRoute").toBool() && kind.toString() == u"layer" &&
                !item->property("closing").toBool()) {
                ++open;
            }
        }
        return open;
    }

    // Members are destroyed in reverse order: the navigator and the view go before the engine they
    // use, and the folder goes last.
    QTemporaryDir m_dir;
    QQmlEngine m_engine;
    std::unique_ptr<QQuickView> m_view;
    std::unique_ptr<RootNavigator> m_navigator;
    QStringList m_warnings;
};

TEST_F(RootNavigatorTest, APushedPageShowsWithItsPropertiesAndAnswersWhenItCloses) {
    // The task starts at the call, so the page opens without anybody awaiting it yet. Depth 2 is
    // the first page plus this one.
    auto pushed = m_navigator->push(page(), {{QStringLiteral("label"), QStringLiteral("store")}});
    ASSERT_TRUE(runUntil([&] { return depth() == 2; }));
    EXPECT_EQ(call("label").toString(), QStringLiteral("store"));
    // The value popped with the page becomes the result of the push: 42 goes in here and comes out
    // of the await.
    call("closeTop", 42);
    EXPECT_EQ(await(std::move(pushed)).toInt(), 42);
    ASSERT_TRUE(runUntil([&] { return depth() == 1; }));
}

TEST_F(RootNavigatorTest, APageThatDoesNotLoadFailsItsCallerAndLeavesTheStackAlone) {
    const QUrl missing = QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("Missing.qml")));
    // The failure arrives through the task. The depth is then read without waiting, so a page that
    // fails must not have entered the stack even briefly.
    EXPECT_THROW(await(m_navigator->push(missing, {})), StateError);
    EXPECT_EQ(depth(), 1);
}

TEST_F(RootNavigatorTest, TheFirstPageReturnsWithEverySheetAndDialogClosed) {
    // A page over the first one, a side sheet in the first page's own stack, a dialog on top.
    auto again = m_navigator->push(page(), {});
    call("openSheetInside");
    call("openDialog");
    // The root stack holds the first page, the pushed page and the dialog, hence 3. The sheet
    // counts in the inner stack, and the two layers are the sheet and the dialog.
    ASSERT_TRUE(runUntil([&] { return openLayers() == 2 && depth() == 3; }));

    m_navigator->showFirstPage();
    // Checked without running the event loop: every layer must be closed or closing when
    // showFirstPage returns. The depths may follow later, so they are waited for.
    EXPECT_EQ(openLayers(), 0);
    ASSERT_TRUE(runUntil([&] { return depth() == 1 && call("innerDepth").toInt() == 1; }));
    // The pushed page's caller must get an answer here too, or it would wait forever; an invalid
    // QVariant means there was no value.
    EXPECT_FALSE(await(std::move(again)).isValid()) << "the page closed without a value";
}

} // namespace
} // namespace app::test
