// The account screens loaded offscreen over the fake panel: what a user sees and can press.

#include "account/account_view_state.h"

#include "account/account_fixture.h"
#include "providers/qml/qml_container.h"

#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTest>
#include <QtQuickTest/quicktest.h>
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace app::account {
namespace {

using namespace std::chrono_literals;

// Allocations made while it lives are not reported as leaks.
struct IgnoreLeaksHere {
#if defined(__SANITIZE_ADDRESS__)
    IgnoreLeaksHere() {
        __lsan_disable();
    }
    ~IgnoreLeaksHere() {
        __lsan_enable();
    }
#endif
};

class AccountScreens : public test::AccountFixture {
protected:
    static void SetUpTestSuite() {
        AccountFixture::SetUpTestSuite();
        QQuickStyle::setStyle(QStringLiteral("Material"));
    }

    void SetUp() override {
        AccountFixture::SetUp();
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QObject::connect(&m_engine, &QQmlEngine::warnings, [this](const QList<QQmlError>& list) {
            for (const auto& warning : list) {
                m_warnings.append(warning.toString());
            }
        });
        m_window.resize(420, 860);
        m_window.show();
    }

    void TearDown() override {
        m_item.reset();
        QCoreApplication::processEvents();
        EXPECT_TRUE(m_warnings.isEmpty()) << m_warnings.join(u'\n').toStdString();
        AccountFixture::TearDown();
    }

    QQuickItem* load(const QString& element, double width, double height = 860) {
        return loadQml(QStringLiteral("import QtQuick\nimport Lumeri.Account\n%1 {}").arg(element),
                       width, height);
    }

    QQuickItem* loadQml(const QString& text, double width, double height) {
        QQmlComponent component(&m_engine);
        component.setData(text.toUtf8(), QUrl(QStringLiteral("qrc:/account-test.qml")));
        m_item.reset(qobject_cast<QQuickItem*>(component.create()));
        EXPECT_TRUE(m_item) << component.errorString().toStdString();
        if (!m_item) {
            return nullptr;
        }
        m_window.resize(int(width), int(height));
        m_item->setParentItem(m_window.contentItem());
        m_item->setSize({width, height});
        settle();
        return m_item.get();
    }

    // Through the visual tree too: a repeater's delegates have no object parent.
    static QQuickItem* findIn(QQuickItem* item, const QString& name) {
        if (!item) {
            return nullptr;
        }
        if (item->objectName() == name) {
            return item;
        }
        if (auto* child = item->findChild<QQuickItem*>(name)) {
            return child;
        }
        for (QQuickItem* child : item->childItems()) {
            if (auto* found = findIn(child, name)) {
                return found;
            }
        }
        return nullptr;
    }
    QQuickItem* find(const QString& name) { return findIn(m_item.get(), name); }

    // What the user sees next: the events handled, and the layouts that they moved done (a
    // column places its children only when it is polished, before the next frame).
    void settle() {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
        }
        QQuickTest::qWaitForPolish(&m_window);
    }

    void click(QQuickItem* item) {
        ASSERT_TRUE(item);
        const QPointF centre = item->mapToScene({item->width() / 2, item->height() / 2});
        QTest::mouseClick(&m_window, Qt::LeftButton, {}, centre.toPoint());
        settle();
    }

    AccountViewState* viewState() {
        return m_item ? qobject_cast<AccountViewState*>(m_item->property("view").value<QObject*>())
                      : nullptr;
    }

    bool shown(const QString& name) {
        QQuickItem* item = find(name);
        return item && item->isVisible();
    }

    QQmlEngine m_engine;
    QQuickWindow m_window;
    std::unique_ptr<QQuickItem> m_item;
    QStringList m_warnings;
};

TEST_F(AccountScreens, SignInShowsTheFieldErrorsOnlyAfterSubmitting) {
    // Only here Qt keeps a 64 x 64 scene-graph texture past the window, owned by a thread's
    // state the leak checker already passes over; what this test checks is the form.
    IgnoreLeaksHere ignore;
    initialize();
    ASSERT_TRUE(load(QStringLiteral("AccountView"), 420));
    EXPECT_FALSE(shown(QStringLiteral("hosted-login-email-error")));
    click(find(QStringLiteral("hosted-login-submit")));
    ASSERT_TRUE(shown(QStringLiteral("hosted-login-email-error")));
    EXPECT_EQ(find(QStringLiteral("hosted-login-email-error"))->property("text").toString(),
              QStringLiteral("Email"));
    EXPECT_EQ(find(QStringLiteral("hosted-login-password-error"))->property("text").toString(),
              QStringLiteral("Password"));
    EXPECT_EQ(m_panel.requests("/api/v1/passport/auth/login"), 0);
}

// The Orlest edition's sign-in has its way back to the identifier screen, and its forms the
// consent row; other brands show neither.
TEST_F(AccountScreens, OnlyTheOrlestFormsShowTheBackControlAndTheConsentRow) {
    IgnoreLeaksHere ignore;
    initialize();
    for (const bool orlest : {true, false}) {
        accountTestSeams().orlestEdition = [orlest] { return orlest; };
        ASSERT_TRUE(load(QStringLiteral("AccountView"), 420));
        EXPECT_EQ(shown(QStringLiteral("hosted-back-to-identifier")), orlest);
        EXPECT_EQ(shown(QStringLiteral("hosted-consent-row")), orlest);
        click(find(QStringLiteral("hosted-login-create-account")));
        ASSERT_EQ(viewState()->modeName(), QStringLiteral("register"));
        EXPECT_EQ(shown(QStringLiteral("hosted-consent-row")), orlest);
    }
}

TEST_F(AccountScreens, OneEyeRevealsBothPasswordsOfTheRegistration) {
    initialize();
    ASSERT_TRUE(load(QStringLiteral("AccountView"), 420));
    click(find(QStringLiteral("hosted-login-create-account")));
    ASSERT_EQ(viewState()->modeName(), QStringLiteral("register"));
    QQuickItem* password = find(QStringLiteral("hosted-register-password-input"));
    QQuickItem* confirm = find(QStringLiteral("hosted-register-confirm-input"));
    ASSERT_TRUE(password && confirm);
    const int hidden = password->property("echoMode").toInt();
    EXPECT_EQ(confirm->property("echoMode").toInt(), hidden);
    click(find(QStringLiteral("hosted-register-confirm-eye")));
    EXPECT_NE(password->property("echoMode").toInt(), hidden);
    EXPECT_NE(confirm->property("echoMode").toInt(), hidden);
}

TEST_F(AccountScreens, TheControlsAreOffWhileTheSessionIsBusy) {
    // The same scene-graph texture as above, kept once the progress bar has run for a while.
    IgnoreLeaksHere ignore;
    initialize();
    // Long enough that a loaded machine still sees the busy state before the answer.
    m_panel.setDelay("/api/v1/passport/auth/login", 2000ms);
    ASSERT_TRUE(load(QStringLiteral("AccountView"), 420));
    viewState()->setEmail(test::kAccountEmail);
    viewState()->setPassword(QStringLiteral("wrong"));
    click(find(QStringLiteral("hosted-login-submit")));
    waitUntil([&] { return m_session->busy(); });
    EXPECT_FALSE(find(QStringLiteral("hosted-login-submit"))->isEnabled());
    EXPECT_FALSE(find(QStringLiteral("hosted-login-email-input"))->isEnabled());
    EXPECT_FALSE(find(QStringLiteral("hosted-login-reset-link"))->isEnabled());
    EXPECT_TRUE(shown(QStringLiteral("hosted-account-progress")));
    waitUntil([&] { return !m_session->busy(); });
    EXPECT_TRUE(find(QStringLiteral("hosted-login-submit"))->isEnabled());
    EXPECT_TRUE(shown(QStringLiteral("hosted-login-error-banner")));
}

// A failed sign-in, its banner's close or expiry and the plain text left after a panel failure
// leave the fields and the button where the user's pointer is.
TEST_F(AccountScreens, TheSignInFormStaysInPlaceAsItsErrorComesAndGoes) {
    IgnoreLeaksHere ignore;
    initialize();
    ASSERT_TRUE(load(QStringLiteral("AccountView"), 420));
    const auto top = [&](const char* name) {
        QQuickItem* item = find(QString::fromLatin1(name));
        return item ? item->mapToScene({0, 0}).y() : -1.0;
    };
    const auto place = [&] {
        return std::pair{top("hosted-login-email"), top("hosted-login-submit")};
    };
    const auto before = place();
    ASSERT_GT(before.first, 0);
    viewState()->setEmail(test::kAccountEmail);
    viewState()->setPassword(QStringLiteral("wrong"));
    click(find(QStringLiteral("hosted-login-submit")));
    waitUntil([&] { return shown(QStringLiteral("hosted-login-error-banner")); });
    settle();
    EXPECT_EQ(place(), before) << "banner";
    m_timers.advance(10s);
    settle();
    ASSERT_FALSE(shown(QStringLiteral("hosted-login-error-banner")));
    EXPECT_EQ(place(), before) << "banner gone";
    m_panel.setOverride("/api/v1/passport/auth/login",
                        test::FakeV2BoardPanel::Override{502, "bad"});
    click(find(QStringLiteral("hosted-login-submit")));
    waitUntil([&] { return shown(QStringLiteral("hosted-login-error-banner")); });
    click(find(QStringLiteral("hosted-login-error-close")));
    ASSERT_TRUE(shown(QStringLiteral("hosted-login-error-text")));
    EXPECT_EQ(place(), before) << "plain text";
}

// The registration's failure text comes above its button without moving it.
TEST_F(AccountScreens, TheRegistrationButtonStaysInPlaceWhenItsErrorComes) {
    IgnoreLeaksHere ignore;
    initialize();
    m_panel.setOverride("/api/v1/passport/auth/register",
                        test::FakeV2BoardPanel::Override{502, "bad"});
    ASSERT_TRUE(load(QStringLiteral("AccountView"), 420));
    click(find(QStringLiteral("hosted-login-create-account")));
    ASSERT_EQ(viewState()->modeName(), QStringLiteral("register"));
    viewState()->setEmail(QStringLiteral("new@example.com"));
    viewState()->setPassword(QStringLiteral("12345678"));
    viewState()->setConfirmPassword(QStringLiteral("12345678"));
    viewState()->setEmailCode(QString::fromLatin1(test::FakeV2BoardPanel::kEmailCode));
    settle();
    QQuickItem* button = find(QStringLiteral("hosted-register-submit"));
    ASSERT_TRUE(button);
    ASSERT_FALSE(shown(QStringLiteral("hosted-register-error")));
    const double before = button->mapToScene({0, 0}).y();
    click(button);
    waitUntil([&] { return shown(QStringLiteral("hosted-register-error")); });
    settle();
    EXPECT_EQ(button->mapToScene({0, 0}).y(), before);
}

TEST_F(AccountScreens, TheStoreListsBelow800AndUsesTheGridFrom800) {
    initialize();
    ASSERT_TRUE(signIn());
    const struct {
        double width;
        const char* shown;
    } cases[] = {{799, "hosted-shop-list"}, {800, "hosted-shop-grid"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(load(QStringLiteral("HostedShopView"), c.width));
        waitUntil([&] { return !m_session->plans().isEmpty() && !m_session->plansBusy(); });
        settle();
        EXPECT_TRUE(shown(QString::fromLatin1(c.shown))) << c.width;
        EXPECT_TRUE(find(QStringLiteral("hosted-plan-buy-1")));
    }
}

TEST_F(AccountScreens, EmbeddedOrdersUseTheTableFrom900) {
    initialize();
    ASSERT_TRUE(signIn());
    m_panel.addOrder({.tradeNo = "2026121500001234567",
                      .email = test::kAccountEmail.toStdString(),
                      .planId = 1,
                      .period = "month_price",
                      .status = 3});
    const struct {
        double width;
        const char* shown;
    } cases[] = {{899, "hosted-orders-cards"}, {900, "hosted-orders-table"}};
    for (const auto& c : cases) {
        QQuickItem* view = load(QStringLiteral("HostedOrdersView"), c.width);
        ASSERT_TRUE(view);
        view->setProperty("embedded", true);
        waitUntil([&] { return shown(QString::fromLatin1(c.shown)); });
        EXPECT_TRUE(shown(QString::fromLatin1(c.shown))) << c.width;
    }
}

// The delegates a list holds now: rows the view let go are no longer on its content.
int rowsMade(QQuickItem* list, const QString& prefix) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto* content = list->property("contentItem").value<QQuickItem*>();
    int n = 0;
    for (QQuickItem* child : content->childItems()) {
        n += child->objectName().startsWith(prefix) ? 1 : 0;
    }
    return n;
}

constexpr int kSlowLoadMs = 120'000;

// A long order history opens with only the orders in view made, as cards and as a table, and
// scrolling to its end reaches the last order with no more rows made.
TEST_F(AccountScreens, TenThousandOrdersMakeOnlyTheRowsInView) {
    initialize();
    ASSERT_TRUE(signIn());
    constexpr int kOrders = 10000;
    for (int i = 0; i < kOrders; ++i) {
        m_panel.addOrder({.tradeNo = "T" + std::to_string(i),
                          .email = test::kAccountEmail.toStdString(),
                          .planId = 1,
                          .period = "month_price",
                          .createdAt = 1'765'000'000 + i,
                          .status = 3});
    }
    const QString prefix = QStringLiteral("hosted-order-T");
    const struct {
        double width;
        const char* list;
    } cases[] = {{899, "hosted-orders-cards"}, {900, "hosted-orders-table"}};
    for (const auto& c : cases) {
        QQuickItem* view = load(QStringLiteral("HostedOrdersView"), c.width);
        ASSERT_TRUE(view);
        view->setProperty("embedded", true);
        // Ten thousand orders come over the stand-in panel and through the sanitizers: on two
        // loaded cores that takes longer than a page of them.
        waitUntil([&] { return shown(QString::fromLatin1(c.list)); }, kSlowLoadMs);
        QQuickItem* list = find(QString::fromLatin1(c.list));
        ASSERT_TRUE(list && list->isVisible()) << c.width;
        EXPECT_EQ(list->property("count").toInt(), kOrders);
        settle();
        // 860 high: a few cards or a dozen table rows, with the view's cache.
        EXPECT_GE(rowsMade(list, prefix), 3) << c.width;
        EXPECT_LT(rowsMade(list, prefix), 60) << c.width;
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        settle();
        waitUntil([&] { return find(prefix + QStringLiteral("9999-1765009999")) != nullptr; },
                  kSlowLoadMs);
        EXPECT_TRUE(find(prefix + QStringLiteral("9999-1765009999"))) << c.width;
        EXPECT_LT(rowsMade(list, prefix), 60) << c.width;
        // The view keeps its current row (the first); the others out of view are gone.
        EXPECT_FALSE(find(prefix + QStringLiteral("1-1765000001"))) << c.width;
    }
}

// The desktop shell draws the store, the invite screen and the order history in their embedded
// forms: their bodies alone under the shell's own header, the order history with its table.
TEST_F(AccountScreens, TheDesktopShellEmbedsTheAccountScreens) {
    initialize();
    ASSERT_TRUE(signIn());
    m_panel.addOrder({.tradeNo = "2026121500001234567",
                      .email = test::kAccountEmail.toStdString(),
                      .planId = 1,
                      .period = "month_price",
                      .status = 3});
    // The shell's states read the screens' provider container.
    ProviderContainer& container = useContainer();
    setQmlContainer(&container);
    const auto unset = qScopeGuard([this] {
        m_item.reset();
        QCoreApplication::processEvents();
        setQmlContainer(nullptr);
    });
    QQuickItem* home = loadQml(QStringLiteral("import QtQuick\nimport Lumeri.Shell\n"
                                              "HostedDesktopHome {\n"
                                              "    logo: \"\"\n"
                                              "    shell: DesktopShell { live: false }\n"
                                              "    connection: HomeConnection { live: false }\n"
                                              "}"),
                               1280, 800);
    ASSERT_TRUE(home);
    auto* shell = home->property("shell").value<QObject*>();
    ASSERT_TRUE(shell);
    auto select = [&](const char* section) {
        QMetaObject::invokeMethod(shell, "selectSection",
                                  Q_ARG(QString, QString::fromLatin1(section)));
        settle();
    };
    auto sectionScreen = [&]() -> QQuickItem* {
        QQuickItem* loader = find(QStringLiteral("desktopSectionPage"));
        return loader ? loader->property("item").value<QQuickItem*>() : nullptr;
    };
    const QQuickItem* header = find(QStringLiteral("desktopHeader"));
    ASSERT_TRUE(header);

    select("account");
    QQuickItem* orders = find(QStringLiteral("desktopOrders"));
    ASSERT_TRUE(orders);
    auto* ordersView = orders->property("item").value<QQuickItem*>();
    ASSERT_TRUE(ordersView);
    EXPECT_TRUE(ordersView->property("embedded").toBool());
    // 1280 less the sidebar and the section's padding leaves more than 900 for the table.
    EXPECT_GE(ordersView->width(), 900);
    waitUntil([&] { return shown(QStringLiteral("hosted-orders-table")); });
    EXPECT_TRUE(shown(QStringLiteral("hosted-orders-table")));
    EXPECT_FALSE(shown(QStringLiteral("hosted-orders-refresh")));

    select("store");
    QQuickItem* store = sectionScreen();
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->property("embedded").toBool());
    waitUntil([&] { return shown(QStringLiteral("hosted-shop-grid")); });
    EXPECT_TRUE(shown(QStringLiteral("hosted-shop-grid")));
    // No page bar of its own: the grid fills the section right under the shell's header.
    EXPECT_EQ(find(QStringLiteral("hosted-shop-refresh")), nullptr);
    QQuickItem* grid = find(QStringLiteral("hosted-shop-grid"));
    EXPECT_EQ(grid->mapToScene({0, 0}).y(), header->height());
    EXPECT_EQ(grid->height(), 800 - header->height());

    select("invite");
    QQuickItem* invite = sectionScreen();
    ASSERT_TRUE(invite);
    EXPECT_TRUE(invite->property("embedded").toBool());
    // The desktop form: its refresh button at the top right instead of the compact header.
    QQuickItem* refresh = nullptr;
    for (QQuickItem* item :
         invite->findChildren<QQuickItem*>(QStringLiteral("hosted-invite-refresh"))) {
        if (item->isVisible()) {
            refresh = item;
        }
    }
    ASSERT_TRUE(refresh);
    const QPointF topRight = refresh->mapToItem(invite, {refresh->width(), 0});
    EXPECT_EQ(topRight.x(), invite->width() - 16);
    EXPECT_LT(topRight.y(), 46);
    // The screens' requests end before the session goes.
    auto* inviteState = invite->property("view").value<QObject*>();
    waitUntil([&] {
        return !inviteState->property("busy").toBool() && !m_session->busy() &&
               !m_session->plansBusy() && !m_session->inviteBusy() && !m_session->commissionBusy();
    });
}

} // namespace
} // namespace app::account
