// The support screens over the fake panel: tickets and announcements with their states, the
// compact preferences' tables, and the chat's page and floating launcher on a fake web view.

#include "account/orlest_identifier_state.h"
#include "account/support_chat.h"
#include "account/support_views_state.h"
#include "common/async/copy_of.h"
#include "providers/qml/preference_options.h"

#include "account/account_fixture.h"
#include "account/fake_web_view.h"
#include "hosted/hosted_test_storage.h"
#include "hosted/site/hosted_preferences.h"
#include "l10n/l10n.h"
#include "support/async.h"
#include "support/chinese_texts.h"
#include "support/model_rows.h"
#include "support/preferences_file.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <stdexcept>

namespace app::account {
namespace {

// SetUp copies this into m_site, which answers both the controller's websiteId and, by default,
// the refresh. It has the 8-4-4-4-12 hex shape of a UUID; with "none" in its place no chat opens.
const QString kChatSite = QStringLiteral("0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0");

TEST(SupportRules, TicketStatusPriorityAndNoticeImages) {
    const struct {
        // Status is looked at before reply: status 1 is closed whether the reply is 0 or 1, and
        // only at status 0 does the reply choose between replied and open.
        int64_t status;
        int64_t reply;
        const char* kind;
    } statuses[] = {{1, 1, "closed"}, {1, 0, "closed"}, {0, 1, "replied"}, {0, 0, "open"}};
    for (const auto& c : statuses) {
        HostedTicket ticket;
        ticket.status = c.status;
        ticket.replyStatus = c.reply;
        EXPECT_EQ(ticketStatusKind(ticket), QString::fromLatin1(c.kind));
    }
    EXPECT_EQ(ticketStatusLabel(QStringLiteral("closed")), QStringLiteral("Closed"));
    EXPECT_EQ(ticketStatusLabel(QStringLiteral("open")), QStringLiteral("In progress"));
    EXPECT_EQ(ticketPriorityLabel(0), QStringLiteral("Normal"));
    EXPECT_EQ(ticketPriorityLabel(1), QStringLiteral("Urgent"));
    EXPECT_EQ(ticketPriorityLabel(2), QStringLiteral("Very urgent"));
    // Levels outside 0 to 2, above or below, take the label of level 0.
    EXPECT_EQ(ticketPriorityLabel(5), QStringLiteral("Normal"));
    EXPECT_EQ(ticketPriorityLabel(-1), QStringLiteral("Normal"));

    // An image is shown only for an absolute https address with a host and no inner space. Outer
    // spaces are trimmed, and a missing address or a refused one gives an empty string, so callers
    // need only one check for "no image".
    const struct {
        std::optional<QString> url;
        const char* shown;
    } images[] = {
        {QStringLiteral("https://img.example/a.png"), "https://img.example/a.png"},
        {QStringLiteral(" https://img.example/a.png "), "https://img.example/a.png"},
        {QStringLiteral("https://img.example/a b.png"), ""},
        {QStringLiteral("http://img.example/a.png"), ""},
        {QStringLiteral("/relative/a.png"), ""},
        {QStringLiteral("https:///a.png"), ""},
        {QStringLiteral("file:///etc/passwd"), ""},
        {QStringLiteral("https://exa mple.com/"), ""},
        {std::nullopt, ""},
    };
    for (const auto& c : images) {
        EXPECT_EQ(noticeImageUrl(c.url), QString::fromLatin1(c.shown))
            << c.url.value_or("none").toStdString();
    }
    // Zero means no time and gives an empty label. A real time is checked only for having some
    // text, so its format is not pinned here.
    EXPECT_EQ(hostedTimeLabel(0), QString());
    EXPECT_FALSE(hostedTimeLabel(1767225600).isEmpty());

    // The third argument is true when there are no rows. Loading, error and empty show up only
    // then; once rows exist the answer is the list, even during a reload or after a failed one.
    EXPECT_EQ(hostedListShown(true, false, true), QStringLiteral("loading"));
    EXPECT_EQ(hostedListShown(true, false, false), QStringLiteral("list"));
    EXPECT_EQ(hostedListShown(false, true, true), QStringLiteral("error"));
    EXPECT_EQ(hostedListShown(false, true, false), QStringLiteral("list"));
    EXPECT_EQ(hostedListShown(false, false, true), QStringLiteral("empty"));
}

TEST(SupportRules, PreferenceTables) {
    int dark = 0;
    for (const auto& option : hostedThemeColorOptions()) {
        const bool needsDark = hostedColorNeedsDarkLabel(option.value);
        EXPECT_EQ(needsDark, option.id == QLatin1String("yellow")) << option.id.toStdString();
        dark += needsDark ? 1 : 0;
    }
    // The count catches what the loop can't: if yellow left the table, each comparison above would
    // still hold and dark would be 0.
    EXPECT_EQ(dark, 1);
    EXPECT_EQ(hostedThemeColorOptions().size(), 13u);
    // No stored colour selects "green", the same as kDefaultPrimaryColor. The option whose id is
    // "default" is a colour of its own, 0xFF006DCF, and not the answer for "nothing chosen".
    EXPECT_EQ(selectedHostedThemeColorId(std::nullopt), QStringLiteral("green"));
    EXPECT_EQ(selectedHostedThemeColorId(kDefaultPrimaryColor), QStringLiteral("green"));
    EXPECT_EQ(selectedHostedThemeColorId(0xFF006DCF), QStringLiteral("default"));
    // A stored value that matches no option selects nothing: the empty id, not a fallback.
    // Languages follow the same rule with "fr" below.
    EXPECT_EQ(selectedHostedThemeColorId(0xFF123456), QString());
    EXPECT_EQ(selectedHostedLanguageId(std::nullopt), QStringLiteral("auto"));
    EXPECT_EQ(selectedHostedLanguageId(QStringLiteral("zh_CN")), QStringLiteral("zh_CN"));
    EXPECT_EQ(selectedHostedLanguageId(QStringLiteral("ru")), QStringLiteral("ru"));
    EXPECT_EQ(selectedHostedLanguageId(QStringLiteral("fr")), QString());
    QStringList offered;
    QStringList labels;
    for (const auto& option : hostedLanguageOptions()) {
        offered << option.id;
        labels << hostedLanguageLabel(option);
    }
    EXPECT_EQ(offered, QStringList({"auto", "en", "zh_CN", "ja", "ru"}));
    // Each language is named in itself, whatever the language in use; the system's language
    // and the colours are named in the language in use.
    EXPECT_EQ(labels, QStringList({"Auto", "English", "中文简体", "日本語", "Русский"}));
    ProviderContainer container;
    HostedPreferencesState state(container);
    // The spy and the state must exist before the locale is loaded, since the load itself sends
    // the one signal counted here.
    QSignalSpy relabelled(&state, &HostedPreferencesState::optionsChanged);
    AppLocalizations::load(Locale(QStringLiteral("ru")));
    EXPECT_EQ(relabelled.count(), 1);
    // first() and last() rely on the order checked above, "auto" first and "ru" last. The first
    // label follows the loaded locale, the last is the same in each.
    const QVariantList languages = state.languages();
    EXPECT_EQ(languages.first().toMap().value(QStringLiteral("label")).toString(),
              QStringLiteral("Авто"));
    EXPECT_EQ(languages.last().toMap().value(QStringLiteral("label")).toString(),
              QStringLiteral("Русский"));
    QStringList colours;
    for (const QVariant& colour : state.themeColors()) {
        colours << colour.toMap().value(QStringLiteral("label")).toString();
    }
    EXPECT_EQ(colours.first(), QStringLiteral("По умолчанию"));
    // Checking that the English label is gone as well shows that the list was labelled anew and
    // not just added to.
    EXPECT_TRUE(colours.contains(QStringLiteral("Нейтральный")));
    EXPECT_FALSE(colours.contains(QStringLiteral("Neutral")));
}

TEST(SupportRules, PanelSizes) {
    // The cases fit a window less 32 in width and 108 in height, kept between 0 and 420 by 610:
    // 400x600 gives 368x492, 2000x1200 hits both upper limits, and 20x100 would go negative and
    // gives 0x0.
    EXPECT_EQ(crispPanelSize(400, 600), QSizeF(368, 492));
    EXPECT_EQ(crispPanelSize(2000, 1200), QSizeF(420, 610));
    EXPECT_EQ(crispPanelSize(20, 100), QSizeF(0, 0));
}

// Each test starts signed in to the fake panel, so the states under test can load through the
// session without further setup.
class SupportScreens : public test::AccountFixture {
protected:
    void SetUp() override {
        AccountFixture::SetUp();
        initialize();
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs without a
        // signed-in session.
        ASSERT_TRUE(signIn());
    }
    // Runs the event loop until the session's ticket or notice work has ended.
    void settle(const std::function<bool()>& done) { waitUntil(done); }
};

// The steps build on each other: failed counts up from 2 to 3, and the one ticket created is the
// row that has to survive the failed reload. Moving a step changes what later ones expect.
TEST_F(SupportScreens, TicketsListCreateAndErrors) {
    HostedTicketsState tickets;
    QSignalSpy submitted(&tickets, &HostedTicketsState::submitted);
    QSignalSpy failed(&tickets, &HostedTicketsState::failed);
    tickets.refresh();
    // refresh() only starts the load. Until busy() drops, a list without rows may still show as
    // loading instead of empty.
    settle([&] { return !tickets.busy(); });
    EXPECT_EQ(tickets.shown(), QStringLiteral("empty"));

    // Subject and message are each checked after trimming, before the panel is asked. Three
    // spaces, or a line break between spaces, count as blank.
    test::await(tickets.submitFlow(2, QStringLiteral("   "), QStringLiteral("message")));
    test::await(tickets.submitFlow(2, QStringLiteral("subject"), QStringLiteral(" \n ")));
    // Fatal on purpose: the at() calls that follow would read past the end of the spy if a signal
    // were missing.
    ASSERT_EQ(failed.size(), 2);
    EXPECT_EQ(failed.at(0).at(0).toString(),
              QStringLiteral("Enter a subject and detailed description"));
    EXPECT_TRUE(m_panel.tickets().empty()) << "nothing is sent";

    // Spaces around the subject are dropped before sending, so " Cannot connect " reaches the
    // panel as "Cannot connect"; the level 2 arrives unchanged.
    test::await(
        tickets.submitFlow(2, QStringLiteral(" Cannot connect "), QStringLiteral(" Help ")));
    EXPECT_EQ(submitted.size(), 1);
    ASSERT_EQ(m_panel.tickets().size(), 1u);
    EXPECT_EQ(m_panel.tickets().front().level, 2);
    EXPECT_EQ(m_panel.tickets().front().subject, "Cannot connect");
    // No refresh() is called between the creation and this check: by the time submitFlow has been
    // awaited, the model already holds the new row.
    ASSERT_EQ(tickets.model()->rowCount(), 1);
    const QVariantMap row = test::rowOf(*tickets.model(), 0);
    EXPECT_EQ(row.value("subject").toString(), QStringLiteral("Cannot connect"));
    EXPECT_EQ(row.value("statusKind").toString(), QStringLiteral("open"));
    EXPECT_EQ(row.value("statusLabel").toString(), currentAppLocalizations().hostedTicketOpen());
    EXPECT_EQ(tickets.shown(), QStringLiteral("list"));

    // A failed reload keeps the list; a failed creation says why and keeps the form.
    m_panel.setOverride("/api/v1/user/ticket/fetch", FakeV2BoardPanel::Override{});
    // The panel now fails the fetch, as a default Override does. With one row in the model this is
    // the case hostedListShown(false, true, false), which gives "list".
    tickets.refresh();
    settle([&] { return !tickets.busy(); });
    EXPECT_EQ(tickets.shown(), QStringLiteral("list"));
    EXPECT_EQ(tickets.model()->rowCount(), 1);
    m_panel.setOverride("/api/v1/user/ticket/save", FakeV2BoardPanel::Override{});
    test::await(tickets.submitFlow(0, QStringLiteral("a"), QStringLiteral("b")));
    // Both fields are filled in this time, so the third failure comes from the panel's answer and
    // not from the blank check. Its text need only be non-empty.
    ASSERT_EQ(failed.size(), 3);
    EXPECT_FALSE(failed.at(2).at(0).toString().isEmpty());
}

TEST_F(SupportScreens, NoticesKeepTheirListUnderAStaleWarning) {
    HostedNoticesState notices;
    // Before the first refresh nothing is loading and nothing has failed, so a state without rows
    // reads as empty.
    EXPECT_EQ(notices.shown(), QStringLiteral("empty"));
    notices.refresh();
    settle([&] { return !notices.busy(); });
    ASSERT_EQ(notices.model()->rowCount(), 1);
    const QVariantMap row = test::rowOf(*notices.model(), 0);
    EXPECT_EQ(row.value("title").toString(), QStringLiteral("Maintenance"));
    EXPECT_EQ(row.value("summary").toString(), QStringLiteral("Soon"));
    EXPECT_EQ(row.value("time").toString(), QString()) << "no time for created_at 0";
    EXPECT_EQ(row.value("imageUrl").toString(), QString());
    EXPECT_TRUE(notices.staleWarning().isEmpty());

    m_panel.setOverride("/api/v1/user/notice/fetch", FakeV2BoardPanel::Override{});
    notices.refresh();
    settle([&] { return !notices.busy(); });
    // shown() alone doesn't tell of the failure, because rows are present; staleWarning() is what
    // carries it. A screen that reads only shown() would pass off old notices as current.
    EXPECT_EQ(notices.shown(), QStringLiteral("list"));
    EXPECT_EQ(notices.model()->rowCount(), 1);
    EXPECT_FALSE(notices.staleWarning().isEmpty());
}

// The pages offscreen: the cards a user sees, and no QML warning.
TEST_F(SupportScreens, TicketAndNoticePagesShowTheirCards) {
    // With nullopt the panel gives its own notice, the one whose card is awaited as
    // hosted-notice-1. Later blocks replace this answer with a failing one and then with lists of
    // their own.
    m_panel.setOverride("/api/v1/user/notice/fetch", std::nullopt);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QStringList warnings;
    // A QML warning fails nothing by itself, so warnings are gathered here and checked once at the
    // end, after the pages have been loaded, used and destroyed.
    QObject::connect(&engine, &QQmlEngine::warnings, [&](const QList<QQmlError>& list) {
        for (const auto& warning : list) {
            warnings.append(warning.toString());
        }
    });
    // The window gives the pages a scene to be visible in and a fixed height. The number of cards
    // a list makes further down depends on that height.
    QQuickWindow window;
    window.resize(420, 860);
    window.show();
    // Wraps one element in a small QML document and creates it. setParentItem sets only the visual
    // parent; the returned unique_ptr remains the owner, so a page goes at the end of its block.
    // On failure the result is null, which callers must check.
    const auto load = [&](const QString& element) {
        QQmlComponent component(&engine);
        component.setData(
            QStringLiteral("import QtQuick\nimport Lumeri.Account\n%1 {}").arg(element).toUtf8(),
            QUrl(QStringLiteral("qrc:/support-test.qml")));
        std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem*>(component.create()));
        EXPECT_TRUE(item) << component.errorString().toStdString();
        if (item) {
            item->setParentItem(window.contentItem());
            item->setSize({420, 860});
        }
        return item;
    };
    // Walks the visual tree depth first and returns the first match, or null. It follows
    // childItems() because a list's cards are visual children of its content item and need not be
    // QObject children of the view, where findChild would look.
    const auto find = [](QQuickItem* root, const QString& name) {
        std::function<QQuickItem*(QQuickItem*)> walk = [&](QQuickItem* item) -> QQuickItem* {
            if (item->objectName() == name) {
                return item;
            }
            for (QQuickItem* child : item->childItems()) {
                if (QQuickItem* found = walk(child)) {
                    return found;
                }
            }
            return nullptr;
        };
        return walk(root);
    };

    // The ticket is made through the session before the page loads. It is the panel's first, so
    // its card is named hosted-ticket-1.
    test::await(m_session->createTicket(1, QStringLiteral("message"), QStringLiteral("Slow node")));
    {
        auto page = load(QStringLiteral("HostedTicketsView"));
        ASSERT_TRUE(page);
        waitUntil([&] { return find(page.get(), QStringLiteral("hosted-ticket-1")) != nullptr; });
        QQuickItem* card = find(page.get(), QStringLiteral("hosted-ticket-1"));
        ASSERT_TRUE(card);
        EXPECT_TRUE(card->isVisible());
        EXPECT_TRUE(find(page.get(), QStringLiteral("hosted-ticket-new"))->isEnabled());
    }
    {
        auto page = load(QStringLiteral("HostedNoticesView"));
        ASSERT_TRUE(page);
        waitUntil([&] { return find(page.get(), QStringLiteral("hosted-notice-1")) != nullptr; });
        ASSERT_TRUE(find(page.get(), QStringLiteral("hosted-notice-1")));
        m_panel.setOverride("/api/v1/user/notice/fetch", FakeV2BoardPanel::Override{});
        // The failing answer was set only after the first load had put a card on the page. The
        // refresh goes through the page's own state, reached by its "view" property, so the
        // visible page is the one that reacts.
        qobject_cast<HostedNoticesState*>(page->property("view").value<QObject*>())->refresh();
        // The warning row may exist while hidden, so finding it is not enough: the wait also asks
        // for visibility.
        waitUntil([&] {
            QQuickItem* row = find(page.get(), QStringLiteral("hosted-notices-stale-warning"));
            return row && row->isVisible();
        });
        QQuickItem* row = find(page.get(), QStringLiteral("hosted-notices-stale-warning"));
        ASSERT_TRUE(row);
        EXPECT_TRUE(row->isVisible());
        EXPECT_TRUE(find(page.get(), QStringLiteral("hosted-notice-1")));
    }
    {
        // A long list of announcements: only the cards in view are made, and the end is reached.
        constexpr int kNotices = 10000;
        // Ids run from 1 to 10000, so the card names hosted-notice-1 and hosted-notice-10000 mark
        // the two ends of the list.
        Json list = Json::array();
        for (int id = 1; id <= kNotices; ++id) {
            list.push_back(Json{{"id", id}, {"title", "Notice " + std::to_string(id)}});
        }
        m_panel.setOverride("/api/v1/user/notice/fetch",
                            FakeV2BoardPanel::Override{200, Json{{"data", list}}.dump()});
        auto page = load(QStringLiteral("HostedNoticesView"));
        ASSERT_TRUE(page);
        QQuickItem* view = find(page.get(), QStringLiteral("hosted-notices-list"));
        ASSERT_TRUE(view);
        // The view's count is the number of rows in the model, not of cards made. Reaching 10000
        // only says that the load has arrived.
        waitUntil([&] { return view->property("count").toInt() == kNotices; });
        ASSERT_EQ(view->property("count").toInt(), kNotices);
        const auto made = [&] {
            // Discarded cards may be waiting in deleteLater, and an ordinary processEvents doesn't
            // have to deliver those deletions. Without this flush, cards already scrolled away
            // could still be counted.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            int n = 0;
            for (QQuickItem* child :
                 view->property("contentItem").value<QQuickItem*>()->childItems()) {
                // The trailing hyphen matters: names such as hosted-notices-list don't match the
                // prefix.
                n += child->objectName().startsWith(QStringLiteral("hosted-notice-")) ? 1 : 0;
            }
            return n;
        };
        waitUntil([&] { return find(page.get(), QStringLiteral("hosted-notice-1")) != nullptr; });
        // The bounds are loose so that a change in card height doesn't break them, yet a view that
        // made a card for each row would give 10000.
        EXPECT_GE(made(), 3);
        EXPECT_LT(made(), 40);
        // Called by name because QML's list view has no public C++ class to call it on.
        QMetaObject::invokeMethod(view, "positionViewAtEnd");
        waitUntil(
            [&] { return find(page.get(), QStringLiteral("hosted-notice-10000")) != nullptr; });
        // A QPointer turns null when its card is destroyed, which is how the check after the
        // reload tells a kept card from a new one of the same name.
        QPointer<QQuickItem> last = find(page.get(), QStringLiteral("hosted-notice-10000"));
        EXPECT_TRUE(last);
        EXPECT_LT(made(), 40);

        // A reload with one more notice adds its row: the cards in view stay as they are.
        list.push_back(Json{{"id", kNotices + 1}, {"title", "One more"}});
        m_panel.setOverride("/api/v1/user/notice/fetch",
                            FakeV2BoardPanel::Override{200, Json{{"data", list}}.dump()});
        auto* state = qobject_cast<HostedNoticesState*>(page->property("view").value<QObject*>());
        // A model that reset itself on reload would make the view drop its cards and would clear
        // last. Inserting just the new row leaves them alone.
        state->refresh();
        waitUntil([&] { return view->property("count").toInt() == kNotices + 1; });
        EXPECT_EQ(view->property("count").toInt(), kNotices + 1);
        EXPECT_TRUE(last) << "the card in view was made again";
    }
    {
        // A tapped card opens the announcement in full, with the texts and tags of its row.
        const Json notice{{"id", 20001},
                          {"title", "Maintenance"},
                          {"content", "All night long"},
                          {"tags", Json::array({"Nodes", "Night"})}};
        m_panel.setOverride(
            "/api/v1/user/notice/fetch",
            FakeV2BoardPanel::Override{200, Json{{"data", Json::array({notice})}}.dump()});
        // Opening the full announcement needs a PageStack around the list to hold the second page;
        // load() can only create a single bare element.
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Lumeri.Kit\nimport Lumeri.Account\n"
                          "PageStack { initialPage: Component { HostedNoticesView {} } }",
                          QUrl(QStringLiteral("qrc:/support-test.qml")));
        std::unique_ptr<QQuickItem> stack(qobject_cast<QQuickItem*>(component.create()));
        ASSERT_TRUE(stack) << component.errorString().toStdString();
        stack->setParentItem(window.contentItem());
        stack->setSize({420, 860});
        waitUntil(
            [&] { return find(stack.get(), QStringLiteral("hosted-notice-20001")) != nullptr; });
        QQuickItem* card = find(stack.get(), QStringLiteral("hosted-notice-20001"));
        ASSERT_TRUE(card);
        // Emits the card's signal by name in place of a mouse press, so the test needs no
        // coordinates and doesn't depend on layout.
        QMetaObject::invokeMethod(card, "tapped");
        waitUntil(
            [&] { return find(stack.get(), QStringLiteral("hosted-notice-content")) != nullptr; });
        QQuickItem* title = find(stack.get(), QStringLiteral("hosted-notice-title"));
        QQuickItem* body = find(stack.get(), QStringLiteral("hosted-notice-content"));
        QQuickItem* tags = find(stack.get(), QStringLiteral("hosted-notice-tags"));
        ASSERT_TRUE(title && body && tags);
        EXPECT_EQ(title->property("text").toString(), QStringLiteral("Maintenance"));
        EXPECT_EQ(body->property("text").toString(), QStringLiteral("All night long"));
        // The texts sit two levels down: each child of tags is one tag, and its children hold the
        // text. A grandchild without a text property would add an empty string and fail the exact
        // comparison, so changing the tag's structure means changing this walk.
        QStringList tagTexts;
        for (QQuickItem* tag : tags->childItems()) {
            for (QQuickItem* text : tag->childItems()) {
                tagTexts << text->property("text").toString();
            }
        }
        EXPECT_EQ(tagTexts, (QStringList{"Nodes", "Night"}));
    }
    // Lets queued events run first, so that a warning raised late still reaches the list.
    QCoreApplication::processEvents();
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
}

// The chat's page and launcher on a fake view, with the browser and the page shown by hand.
class SupportChatScreens : public test::AccountFixture {
protected:
    // A real CrispSupportController runs on fake inputs, and the chat's outer steps (refreshing
    // the site id, showing the page, offering and opening the browser) are replaced by hooks that
    // record what was asked.
    void SetUp() override {
        AccountFixture::SetUp();
        m_site = kChatSite;
        CrispSupportController::Inputs in;
        in.identity = std::make_shared<CrispSessionIdentity>(std::make_shared<MemoryTokens>());
        // Read at each call and not copied, so a test can change m_site after SetUp.
        in.websiteId = [this] { return m_site; };
        // Each view made reports to the same log, so load counts cover the controller's views
        // together.
        in.makeView = [this] { return std::make_unique<test::FakeWebView>(m_view); };
        in.supportsPlatform = [] { return true; };
        m_controller = std::make_unique<CrispSupportController>(std::move(in));
        auto& hooks = supportChatTestSeams();
        hooks.controller = m_controller.get();
        hooks.hostedEnabled = [] { return true; };
        // Answers with the current site unless a test sets m_refreshAnswer. That is how the
        // service can name another site while the controller still works with m_site.
        hooks.refreshedWebsiteId = [this]() -> QCoro::Task<std::optional<QString>> {
            ++m_refreshes;
            co_return m_refreshAnswer.value_or(m_site);
        };
        // Records the page first and then suspends until m_pageClosed completes. This keeps
        // openFlow pending, as a page left open on screen would, while a test can already see what
        // was shown.
        hooks.showPage = [this](CrispPreparedSession session, bool extended) -> QCoro::Task<void> {
            m_shownPages.push_back({session.uri, extended});
            co_await m_pageClosed;
        };
        hooks.confirmBrowser = [this]() -> QCoro::Task<bool> {
            ++m_browserOffers;
            co_return copyOf(m_acceptBrowser);
        };
        // Returning true reports the address as opened; no browser is started.
        hooks.openExternal = [this](const QUrl& url) {
            m_opened.push_back(url);
            return true;
        };
    }
    // The order matters. The hooks go first, since they hold a raw pointer to the controller and
    // capture this; then the controller closes, with that awaited; the base fixture goes last.
    void TearDown() override {
        resetSupportChatTestSeams();
        test::await(m_controller->close());
        AccountFixture::TearDown();
    }

    // Starts without a token, so the first read finds none, and keeps what is written only as long
    // as the test's identity lives.
    struct MemoryTokens final : CrispSessionTokenStore {
        QCoro::Task<std::optional<QString>> read() override { co_return token; }
        QCoro::Task<void> write(QString value) override {
            token = value;
            co_return;
        }
        std::optional<QString> token;
    };

    QString m_site;
    // Declared before m_controller and so destroyed after it: views the controller still holds are
    // built on this log.
    test::FakeWebViewLog m_view;
    std::unique_ptr<CrispSupportController> m_controller;
    Completer<> m_pageClosed;
    std::vector<std::pair<QUrl, bool>> m_shownPages;
    std::vector<QUrl> m_opened;
    std::optional<QString> m_refreshAnswer;
    int m_refreshes = 0;
    int m_browserOffers = 0;
    bool m_acceptBrowser = true;
};

TEST_F(SupportChatScreens, OpeningHoldsTheGuardUntilThePageCloses) {
    // Not awaited here: the flow stops inside showPage until m_pageClosed completes further down,
    // so waiting for it now would never end.
    auto opening = SupportChat::instance()->openFlow(true);
    test::runUntil([this] { return !m_shownPages.empty(); });
    ASSERT_EQ(m_shownPages.size(), 1u);
    EXPECT_TRUE(m_shownPages.front().second);
    EXPECT_EQ(m_refreshes, 1);
    // A second opening meanwhile shows nothing.
    EXPECT_FALSE(test::await(SupportChat::instance()->openFlow(false)));
    // The launcher meanwhile gets no session and offers the browser with the prepared address.
    CrispLauncherState launcher;
    test::await(launcher.toggleFlow());
    EXPECT_FALSE(launcher.open());
    EXPECT_EQ(m_browserOffers, 1);
    ASSERT_EQ(m_opened.size(), 1u);
    EXPECT_EQ(m_opened.front(), m_shownPages.front().first);

    m_pageClosed.complete();
    // Completing m_pageClosed resumes showPage, and with it openFlow, which returns true for a
    // page that was shown. Only then does opening() read false and another opening can pass.
    EXPECT_TRUE(test::await(opening));
    EXPECT_FALSE(m_controller->opening());
}

TEST_F(SupportChatScreens, NoUsableSiteIdSaysTheChatIsNotSetUpAndTheLauncherOffersNothing) {
    // Since m_refreshAnswer is unset, the refresh gives "none" as well, so asking the service
    // again can't rescue the opening.
    m_site = QStringLiteral("none");
    EXPECT_FALSE(test::await(SupportChat::instance()->openFlow(false)));
    EXPECT_TRUE(m_shownPages.empty());
    // Compares the whole list of notices, so the opening has to give exactly one.
    EXPECT_EQ(noticeTexts(),
              std::vector<QString>{currentAppLocalizations().hostedChatNotConfigured()});
    CrispLauncherState launcher;
    test::await(launcher.toggleFlow());
    EXPECT_EQ(m_browserOffers, 0) << "no address to offer";
    EXPECT_EQ(noticeTexts().back(), currentAppLocalizations().networkException());
}

TEST_F(SupportChatScreens, LauncherKeepsItsSessionAndDropsAStaleOneOnClose) {
    CrispLauncherState launcher;
    test::await(launcher.toggleFlow());
    ASSERT_TRUE(launcher.open());
    EXPECT_TRUE(launcher.hasSession());
    EXPECT_FALSE(launcher.preparing());
    EXPECT_EQ(m_view.loads().size(), 1);
    EXPECT_EQ(m_refreshes, 1) << "the site id is checked after opening";

    // Closing and reopening prepares nothing and loads nothing.
    launcher.close();
    EXPECT_TRUE(launcher.hasSession());
    test::await(launcher.toggleFlow());
    EXPECT_TRUE(launcher.open());
    // The generation would go up if a new session were prepared. Staying at 1, with one load,
    // shows that close() hid the panel and kept its session.
    EXPECT_EQ(m_controller->generation(), 1);
    EXPECT_EQ(m_view.loads().size(), 1);
    launcher.close();

    // The service names another site while the panel is open: kept until the panel closes.
    m_refreshAnswer = QStringLiteral("11111111-2222-3333-4444-555555555555");
    // A second launcher on the same controller. Its session belongs to m_site, while the refresh
    // now names another site, so the check made after opening marks it stale.
    CrispLauncherState stale;
    test::await(stale.toggleFlow());
    EXPECT_TRUE(stale.open());
    EXPECT_TRUE(stale.staleSession());
    stale.close();
    EXPECT_FALSE(stale.hasSession());

    // A failed page: no session for the panel, the browser is offered; declined, nothing opens.
    m_view.events.loadError(QStringLiteral("NameNotResolved"));
    CrispLauncherState failing;
    m_acceptBrowser = false;
    test::await(failing.toggleFlow());
    EXPECT_FALSE(failing.open());
    EXPECT_FALSE(failing.hasSession());
    // The count runs over the whole test, so 1 also shows that the earlier, successful openings
    // offered no browser.
    EXPECT_EQ(m_browserOffers, 1);
    EXPECT_TRUE(m_opened.empty());
}

TEST_F(SupportChatScreens, ViewStateShowsTheBrowserCardAndTellsOfRefusedNavigations) {
    const auto session = test::await(m_controller->prepareForOpen(QStringLiteral("en")));
    ASSERT_TRUE(session);
    HostedWebViewState web;
    web.setWindowsSession(&m_controller->windowsSession());
    // The rule keeps its own copy of the session's address, so it doesn't depend on how long
    // session lives.
    web.setRule(
        [uri = session->uri](const QUrl& to) { return SupportChat::allowsNavigation(to, uri); });
    EXPECT_EQ(m_controller->windowsSession().attachments(), 1);
    web.setInitialUri(session->uri);
    test::runUntil([&] { return web.initialized(); });
    // The fake finishes no navigation by itself; the test has to report it before the element
    // shows the page.
    m_view.completeNavigation(session->uri);
    EXPECT_EQ(web.shown(), QStringLiteral("page"));

    // The address is https with a host and would pass the element's basic check. It is the chat's
    // rule set above that refuses it.
    m_view.events.urlChanged(QStringLiteral("https://elsewhere.example/"));
    EXPECT_EQ(noticeTexts().back(), currentAppLocalizations().hostedEmbeddedOnlyHttps());
    // The session has a single element here, so hiding it suspends the surface at once and showing
    // it resumes it.
    web.setVisibleToUser(false);
    EXPECT_TRUE(m_controller->windowsSession().surfaceSuspended());
    web.setVisibleToUser(true);
    EXPECT_FALSE(m_controller->windowsSession().surfaceSuspended());

    m_view.events.renderProcessEnded(QStringLiteral("killed"));
    EXPECT_EQ(web.shown(), QStringLiteral("error"));
    EXPECT_EQ(web.errorDetail(), currentAppLocalizations().networkException());
    web.retry();
    // retry() reloads the existing page: the error clears and the log holds exactly one reload.
    test::runUntil([&] { return web.shown() != QLatin1String("error"); });
    EXPECT_EQ(m_view.calls.count(QStringLiteral("reload")), 1);

    web.openInDefaultBrowser();
    ASSERT_EQ(m_opened.size(), 1u);
    // The browser gets the session's address, not the refused one that the view reported last.
    EXPECT_EQ(m_opened.front(), session->uri);
}

TEST_F(SupportChatScreens, ThePageGoesToTheElementShownLastAndFreezesOnlyWhenNoneIsShown) {
    // The page and both hosts are declared before the element states, so they outlive the states
    // that point to them.
    QQuickItem page;
    m_view.page = &page;
    QQuickItem panelHost;
    // The size that crispPanelSize gives for a 400x600 window.
    panelHost.setSize({368, 492});
    QQuickItem pageHost;
    pageHost.setSize({800, 600});
    const auto session = test::await(m_controller->prepareForOpen(QStringLiteral("en")));
    const auto chatRule = [uri = session->uri](const QUrl& to) {
        return SupportChat::allowsNavigation(to, uri);
    };
    HostedWebViewState panel;
    panel.setWindowsSession(&m_controller->windowsSession());
    panel.setRule(chatRule);
    panel.setPageHost(&panelHost);
    panel.setInitialUri(session->uri);
    test::runUntil([&] { return panel.initialized(); });
    m_view.completeNavigation(session->uri);
    EXPECT_EQ(page.parentItem(), &panelHost);
    EXPECT_EQ(page.size(), QSizeF(368, 492));

    // Notices are compared by difference, so any shown before this point don't matter.
    const size_t notices = noticeTexts().size();
    {
        HostedWebViewState full;
        full.setWindowsSession(&m_controller->windowsSession());
        full.setRule(chatRule);
        full.setPageHost(&pageHost);
        full.setInitialUri(session->uri);
        // No event loop runs between setting up the second element and this check: the page moves
        // during the calls themselves.
        EXPECT_EQ(page.parentItem(), &pageHost);
        EXPECT_EQ(page.size(), QSizeF(800, 600));
        // The page follows later changes of its host's size, not just the size at the time of the
        // move.
        pageHost.setWidth(900);
        EXPECT_EQ(page.width(), 900);
        // One refusal, one notice, however many elements show the session.
        m_view.events.urlChanged(QStringLiteral("https://elsewhere.example/"));
        EXPECT_EQ(noticeTexts().size(), notices + 1);

        // Covered: the page goes back to the panel, and stays live while the panel is shown.
        full.setVisibleToUser(false);
        EXPECT_EQ(page.parentItem(), &panelHost);
        EXPECT_FALSE(m_controller->windowsSession().surfaceSuspended());
        full.setVisibleToUser(true);
        EXPECT_EQ(page.parentItem(), &pageHost);
    }
    // Leaving the block destroyed the second element, which has the same effect as covering it:
    // the page returns to the panel, still shown.
    EXPECT_EQ(page.parentItem(), &panelHost);
    // With the other element gone, the panel is the last one showing the page, so hiding it now
    // suspends the surface.
    panel.setVisibleToUser(false);
    EXPECT_TRUE(m_controller->windowsSession().surfaceSuspended());
    // The page is a local object, while the controller closes only in TearDown, after the locals
    // are gone. Clearing both links first leaves nobody pointing at a destroyed item.
    m_view.page = nullptr;
    page.setParentItem(nullptr);
}

// The element's rule: https with a host and no user information, and then the caller's rule;
// a rule that fails allows nothing.
TEST_F(SupportChatScreens, TheWebViewElementAllowsHttpsPagesItsCallerAllows) {
    HostedWebViewState web;
    const struct {
        const char* uri;
        bool allowed;
    } basic[] = {{"https://help.example/a", true},
                 {"http://help.example/a", false},
                 {"https://user@help.example/", false},
                 {"https:///nohost", false}};
    // No rule is set yet, so the element's basic check decides alone.
    for (const auto& c : basic) {
        EXPECT_EQ(web.allows(QUrl(QString::fromLatin1(c.uri))), c.allowed) << c.uri;
    }
    web.setRule([](const QUrl& uri) { return uri.host() == u"help.example"; });
    EXPECT_TRUE(web.allows(QUrl(QStringLiteral("https://help.example/b"))));
    EXPECT_FALSE(web.allows(QUrl(QStringLiteral("https://other.example/"))));
    // The caller's rule would accept this host, but it can only narrow the basic check: http stays
    // refused.
    EXPECT_FALSE(web.allows(QUrl(QStringLiteral("http://help.example/b"))));
    // The exception must not leave allows(); it counts as a refusal, even for an address the
    // earlier rule accepted.
    web.setRule([](const QUrl&) -> bool { throw std::runtime_error("rule failed"); });
    EXPECT_FALSE(web.allows(QUrl(QStringLiteral("https://help.example/b"))));
}

// Given no session, the element shows its page on one of its own (closed when it goes); the
// chat's page element shows the chat's session under the chat's rule.
TEST_F(SupportChatScreens, TheWebViewElementOwnsASessionOnlyWhenGivenNone) {
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    // The aliases let the test reach both elements from the root. Neither is given a session in
    // QML, so the difference between them comes from the elements themselves.
    component.setData("import QtQuick\nimport Lumeri.Account\nItem {\n"
                      "    property alias own: own\n    property alias chat: chat\n"
                      "    HostedWebView { id: own }\n"
                      "    CrispSupportView { id: chat }\n"
                      "}",
                      QUrl(QStringLiteral("qrc:/web-view-test.qml")));
    std::unique_ptr<QObject> root(component.create());
    ASSERT_TRUE(root) << component.errorString().toStdString();
    // Gives null when the alias or its "view" state is missing, so a failed lookup ends at the
    // assertion and not in a crash.
    auto stateOf = [&](const char* name) {
        auto* element = root->property(name).value<QObject*>();
        return element ? element->property("view").value<HostedWebViewState*>() : nullptr;
    };
    HostedWebViewState* own = stateOf("own");
    HostedWebViewState* chat = stateOf("chat");
    ASSERT_TRUE(own && chat);
    EXPECT_TRUE(own->ownsSession());
    EXPECT_NE(own->windowsSessionObject(), &m_controller->windowsSession());
    EXPECT_FALSE(chat->ownsSession());
    // The chat element finds the controller through the test hook set in SetUp and shares both of
    // its sessions.
    EXPECT_EQ(chat->windowsSessionObject(), &m_controller->windowsSession());
    EXPECT_EQ(chat->webSession(), &m_controller->webSession());
    // The chat's rule: its own pages only.
    EXPECT_FALSE(chat->allows(QUrl(QStringLiteral("https://help.example/"))));
    // The same address passes here, because this element has no rule from a caller.
    EXPECT_TRUE(own->allows(QUrl(QStringLiteral("https://help.example/"))));
    root.reset();
    // The condition is never true, so the loop runs for the full 50 ms. That gives the closing of
    // the element's own session time to run while the engine and the fixture still exist.
    test::runUntil([] { return false; }, std::chrono::milliseconds(50));
}

// The site identifier's screen state over the identifier service (not configured: every lookup
// that gets past consent and the empty code fails with the service's text).
class IdentifierScreen : public test::PreferencesFileTest {
protected:
    void SetUp() override {
        PreferencesFileTest::SetUp();
        m_store = open();
        m_preferences = std::make_shared<HostedPreferences>(*m_store);
        // The codes are stored before the controller is initialized. With no active code, the
        // screen starts from the first recent one, "newer".
        test::await(m_preferences->setOrlestRecentCodes(
            {QStringLiteral("newer"), QStringLiteral("older")}));
        test::await(m_preferences->setOrlestActiveCode(std::nullopt));
        m_controller = std::make_unique<OrlestIdentifierController>(
            m_preferences, std::make_shared<SecureOrlestIdentifierCacheStore>(
                               std::make_shared<test::MemoryHostedValueStorage>()));
        test::await(m_controller->initialize());
        // OrlestIdentifierState takes no arguments and gets its controller from this registration,
        // so it must be made before a screen is. TearDown clears the raw pointer before the
        // controller is destroyed.
        setOrlestIdentifierForScreens(m_controller.get());
    }
    void TearDown() override {
        setOrlestIdentifierForScreens(nullptr);
        PreferencesFileTest::TearDown();
    }

    // Each member is built on the one before it. Destruction runs in reverse, so the controller
    // goes before the preferences, and they go before the store.
    std::unique_ptr<Preferences> m_store;
    std::shared_ptr<HostedPreferences> m_preferences;
    std::unique_ptr<OrlestIdentifierController> m_controller;
};

TEST_F(IdentifierScreen, ConsentGatesTheLookupAndTheErrorTextStaysUntilTheNextOne) {
    // The error texts below are compared in Chinese, so the language has to be set before the
    // first one is produced.
    test::speakChinese();
    OrlestIdentifierState screen;
    QSignalSpy activated(&screen, &OrlestIdentifierState::activated);
    QSignalSpy settled(&screen, &OrlestIdentifierState::consentSettled);
    EXPECT_EQ(screen.initialCode(), QStringLiteral("newer"));
    EXPECT_EQ(screen.shownCode(), QStringLiteral("newer"));
    EXPECT_EQ(screen.recentCodes(),
              (QStringList{QStringLiteral("newer"), QStringLiteral("older")}));
    EXPECT_FALSE(screen.consent());

    // Enter without consent.
    test::await(screen.resolveFlow(QStringLiteral("newer")));
    // Consent is the first of three gates. The code here is not blank, and still the answer is
    // about consent.
    EXPECT_EQ(screen.errorText(), QStringLiteral("请先阅读并同意数据收集告知。"));
    // Chips follow the field only when the screen rebuilds, not per keystroke.
    screen.rebuild(QStringLiteral("older"));
    EXPECT_EQ(screen.shownCode(), QStringLiteral("older"));

    screen.acceptConsent();
    // acceptConsent() only starts the change; consentSettled marks its end, so consent() is read
    // after the signal.
    test::runUntil([&] { return settled.size() == 1; });
    EXPECT_TRUE(screen.consent());
    EXPECT_EQ(screen.errorText(), QStringLiteral("请先阅读并同意数据收集告知。"))
        << "kept through the service's changes";

    test::await(screen.resolveFlow(QStringLiteral("   ")));
    // With consent given, a blank code is the next gate: three spaces are trimmed to nothing and a
    // new text replaces the old error.
    EXPECT_EQ(screen.errorText(), QStringLiteral("请输入站点识别码。"));
    test::await(screen.resolveFlow(QStringLiteral(" Newer ")));
    // " Newer " passes both gates and reaches the service, whose own text for missing
    // configuration is shown.
    EXPECT_EQ(screen.errorText(), QStringLiteral("客户端配置尚未准备好，请重新打开应用。"));
    EXPECT_EQ(activated.size(), 0);

    screen.revokeConsent();
    test::runUntil([&] { return settled.size() == 2; });
    EXPECT_FALSE(screen.consent());
    // Revoking consent clears the recent codes too, though two were stored at the start.
    EXPECT_TRUE(screen.recentCodes().isEmpty());
}

} // namespace
} // namespace app::account
