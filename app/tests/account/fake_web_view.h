/*
 * Splits the fake in two: the view writes each recorded request into a log that the test owns, and
 * the test sets flags in that log to choose how the view answers. Events travel the other way,
 * from the test through the handlers the session stored with setEvents. The log therefore has to
 * outlive the view, and it can still be read once the view is gone.
 */
#pragma once

// A web view that records what the session asks of it and lets the test report its events.

#include "platform/web_view.h"

#include <QStringList>
#include <optional>
#include <stdexcept>
#include <vector>

namespace app::test {

struct FakeWebViewLog {
    QStringList calls; // "initialize", "load <url>", "stop", "back", "reload", "suspend" ...
    QStringList scripts;
    platform::WebViewEvents events;
    // Filled only while holdInitialize is set. The test finishes the start-up by calling it, with
    // nullopt for success or a text for an error. A second held initialize replaces the first
    // callback.
    std::optional<platform::WebView::Done> pendingInitialize;
    bool holdInitialize = false;
    bool noRuntime = false;
    bool failSuspend = false;
    std::optional<QString> scriptError;
    // Counts constructions and is never lowered, so a view made anew after a dispose shows up as
    // 2.
    int made = 0;
    QObject* page = nullptr; // the item the view draws in, when the test gives one

    // The space in the filter matters: "reload" does not contain "load " and so stays out. The
    // entries keep their "load " prefix.
    QStringList loads() const { return calls.filter(QStringLiteral("load ")); }
    // The page reports itself loaded at url.
    void completeNavigation(const QUrl& url) {
        // The address changes between the two states, so a handler for navigationCompleted already
        // knows the new url. The handlers must have been set before this is called.
        events.loadingState(platform::WebViewLoadingState::loading);
        events.urlChanged(url.toString(QUrl::FullyEncoded));
        events.loadingState(platform::WebViewLoadingState::navigationCompleted);
    }
};

class FakeWebView final : public platform::WebView {
public:
    explicit FakeWebView(FakeWebViewLog& log)
        : m_log(log) {
        ++m_log.made;
    }
    std::optional<QString> runtimeVersion() override {
        return m_log.noRuntime ? std::nullopt : std::optional<QString>(QStringLiteral("1.0"));
    }
    bool showsPagesInWindow() const override { return true; }
    void initialize(Done done) override {
        m_log.calls << QStringLiteral("initialize");
        if (m_log.holdInitialize) {
            m_log.pendingInitialize = std::move(done);
        } else {
            done(std::nullopt);
        }
    }
    void setEvents(platform::WebViewEvents events) override { m_log.events = std::move(events); }
    void setNewWindowsInSameView() override { m_log.calls << QStringLiteral("sameViewPopups"); }
    void setContextMenusEnabled(bool on) override {
        m_log.calls << (on ? QStringLiteral("menus on") : QStringLiteral("menus off"));
    }
    void load(const QUrl& url) override {
        m_log.calls << QStringLiteral("load ") + url.toString(QUrl::FullyEncoded);
    }
    void stop() override { m_log.calls << QStringLiteral("stop"); }
    void goBack() override { m_log.calls << QStringLiteral("back"); }
    void reload() override { m_log.calls << QStringLiteral("reload"); }
    void suspend() override {
        // Throws before recording, so a failed suspend leaves no "suspend" in calls.
        if (m_log.failSuspend) {
            throw std::runtime_error("surface lost");
        }
        m_log.calls << QStringLiteral("suspend");
    }
    void resume() override { m_log.calls << QStringLiteral("resume"); }
    void runScript(const QString& script, Done done) override {
        // The script is recorded even when scriptError makes it fail, and done runs before this
        // returns.
        m_log.scripts << script;
        done(m_log.scriptError);
    }
    void dispose() override { m_log.calls << QStringLiteral("dispose"); }
    QObject* pageItem() const override { return m_log.page; }

private:
    FakeWebViewLog& m_log;
};

} // namespace app::test
