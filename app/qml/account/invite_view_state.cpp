/*
 * Turns the hosted session's invitation and commission data into text and lists for QML, and runs
 * the create, transfer and withdraw actions. Getters compute their values from the session on each
 * read; the tab index and the chosen code are the state kept here. Actions that change data are
 * coroutines started without waiting: they check the session, ask through a dialog where needed,
 * check the answer, call the session and report the outcome. Without a session the object still
 * works and shows empty or zero values.
 */
#include "account/invite_view_state.h"

#include "account/account_rules.h"
#include "account/account_services.h"
#include "common/async/future.h"
#include "controller/global_state.h"
#include "hosted/site/hosted_config_runtime.h"
#include "l10n/date_format.h"
#include "l10n/l10n.h"

#include <QPointer>

namespace app::account {

InviteViewState::InviteViewState(QObject* parent)
    : QObject(parent) {
    // Having no session is an accepted state. m_session stays null and m_listener stays −1, which
    // the getters and the destructor both check for.
    try {
        m_session = requireSession();
    } catch (const StateError&) {
        return;
    }
    m_listener = m_session->addListener([this] { emit changed(); });
}

// The session is shared and can outlive this object, while the listener captures this, so it has
// to be removed here.
InviteViewState::~InviteViewState() {
    if (m_session && m_listener >= 0) {
        m_session->removeListener(m_listener);
    }
}

bool InviteViewState::inviteBusy() const {
    return m_session && m_session->inviteBusy();
}

bool InviteViewState::commissionBusy() const {
    return m_session && m_session->commissionBusy();
}

// Takes an integer amount in cents and adds the symbol from the user's configuration; without a
// session, currencySymbol receives an empty string and decides what to use.
QString InviteViewState::money(int64_t cents) const {
    return moneyFixed(
        cents, currencySymbol(m_session ? m_session->userConfig().currencySymbol : QString()));
}

// Keeps the session's order, which matters because currentCode and createInviteCodeFlow both take
// the first entry.
QStringList InviteViewState::codes() const {
    QStringList list;
    if (m_session) {
        for (const HostedInviteCode& code : m_session->inviteOverview().codes) {
            list.append(code.code);
        }
    }
    return list;
}

// The stored choice is checked on each read. With B chosen and the list now A, C this returns A;
// if B comes back in a later refresh, B is returned again.
QString InviteViewState::currentCode() const {
    const QStringList all = codes();
    if (all.isEmpty()) {
        return {};
    }
    // A selection that has vanished falls back to the first code without being forgotten.
    if (m_selectedCode && all.contains(*m_selectedCode)) {
        return *m_selectedCode;
    }
    return all.front();
}

QString InviteViewState::currentLink() const {
    const QString code = currentCode();
    if (code.isEmpty() || !m_session) {
        return {};
    }
    const auto& guest = m_session->guestConfig();
    const QString website = resolveHostedWebsiteUrl(guest ? guest->appUrl : std::nullopt);
    // codes() yields bare strings, so the entry is looked up again by its code to reach
    // registrationUrl.
    for (const HostedInviteCode& candidate : m_session->inviteOverview().codes) {
        if (candidate.code == code) {
            return candidate.registrationUrl(website);
        }
    }
    return {};
}

QString InviteViewState::invitedUsers() const {
    return currentAppLocalizations().hostedPeopleCount(
        m_session ? m_session->inviteOverview().stats.registeredUsers : 0);
}

QString InviteViewState::commissionRate() const {
    // The rate is printed as it is, without scaling: 20 becomes "20%".
    return QString::number(m_session ? m_session->inviteOverview().stats.commissionRate : 0) + u'%';
}

QString InviteViewState::pendingCommission() const {
    return money(m_session ? m_session->inviteOverview().stats.pendingCommission : 0);
}

QString InviteViewState::totalCommission() const {
    return money(m_session ? m_session->inviteOverview().stats.totalCommission : 0);
}

QString InviteViewState::availableCommission() const {
    return money(m_session ? m_session->inviteOverview().stats.availableCommission : 0);
}

QVariantList InviteViewState::records() const {
    QVariantList list;
    if (!m_session) {
        return list;
    }
    // Converts the currently loaded page. createdAt is in seconds and is turned into local time,
    // and a plus sign is put in front of the formatted amount.
    for (const HostedCommissionRecord& record : m_session->commissionPage().records) {
        list.append(
            QVariantMap{{QStringLiteral("tradeNo"), record.tradeNo},
                        {QStringLiteral("time"),
                         formatNumericDateTime(QDateTime::fromSecsSinceEpoch(record.createdAt))},
                        {QStringLiteral("amount"), QStringLiteral("+") + money(record.getAmount)}});
    }
    return list;
}

QString InviteViewState::recordCount() const {
    // Uses the total reported for the page, not the number of loaded rows, so ten rows with a
    // total of 25 are counted as 25.
    return currentAppLocalizations().hostedCommissionRecordCount(
        m_session ? m_session->commissionPage().total : 0);
}

QString InviteViewState::recordsShown() const {
    const bool empty = !m_session || m_session->commissionPage().records.isEmpty();
    // Loading is reported when there are no rows to show; a refresh over existing rows keeps the
    // list visible.
    if (empty && commissionBusy()) {
        return QStringLiteral("loading");
    }
    return empty ? QStringLiteral("empty") : QStringLiteral("list");
}

void InviteViewState::setTab(int index) {
    if (index == m_tabIndex || index < 0 || index > 3) {
        return;
    }
    m_tabIndex = index;
    emit changed();
    // Records are fetched on first entry to tab 3. If the list is still empty, entering the tab
    // again asks again.
    if (index == 3 && m_session && m_session->commissionPage().records.isEmpty()) {
        refreshRecords();
    }
}

// Tab 3 reloads the commission records; the other tabs share the invite overview and reload that.
void InviteViewState::refreshCurrentTab() {
    if (!m_session) {
        return;
    }
    if (m_tabIndex == 3) {
        refreshRecords();
    } else {
        runUnawaited(discardResult(m_session->refreshInvite()));
    }
}

void InviteViewState::refreshRecords() {
    if (m_session) {
        runUnawaited(discardResult(m_session->refreshCommissionRecords()));
    }
}

void InviteViewState::selectCode(const QString& code) {
    // Stored without a check, since currentCode ignores a choice that is not in the list.
    m_selectedCode = code;
    emit changed();
}

void InviteViewState::copyText(const QString& text, const QString& message) {
    // With nothing to copy, the clipboard is left alone and no success message appears.
    if (text.isEmpty()) {
        return;
    }
    copyToClipboard(text);
    notify(message);
}

void InviteViewState::copyCode(const QString& code) {
    copyText(code, currentAppLocalizations().copySuccess());
}

void InviteViewState::copyLink() {
    copyText(currentLink(), currentAppLocalizations().hostedInviteLinkCopied());
}

void InviteViewState::createInviteCode() {
    runUnawaited(createInviteCodeFlow());
}

QCoro::Task<void> InviteViewState::createInviteCodeFlow() {
    if (!m_session) {
        co_return;
    }
    // This object may be destroyed during the await, so self is tested before any member is used
    // again. The local shared pointer keeps the session alive until the call ends.
    QPointer<InviteViewState> self(this);
    const auto session = m_session;
    auto task = session->createInviteCode();
    const bool ok = co_await std::move(task);
    if (!self) {
        co_return;
    }
    if (ok) {
        const QStringList all = codes();
        if (!all.isEmpty()) {
            // Success moves the selection to the front of the list, replacing an earlier choice.
            m_selectedCode = all.front();
            emit changed();
        }
    } else if (const auto& error = session->inviteErrorMessage()) {
        notify(*error);
    }
}

// Needs a non-null m_session, which both callers check before they start. A failure without its
// own message falls back to the general "service unavailable" text.
void InviteViewState::notifyOutcome(bool ok) {
    if (ok) {
        notify(currentAppLocalizations().hostedOperationSuccess());
        return;
    }
    const QString error = m_session->inviteErrorMessage().value_or(QString());
    notify(error.isEmpty() ? currentAppLocalizations().hostedServiceUnavailable() : error);
}

void InviteViewState::transfer() {
    runUnawaited(transferFlow());
}

QCoro::Task<void> InviteViewState::transferFlow() {
    // Stops a second transfer from starting while an invite or commission request is running.
    if (!m_session || busy()) {
        co_return;
    }
    QPointer<InviteViewState> self(this);
    const auto session = m_session;
    const QString symbol = currencySymbol(session->userConfig().currencySymbol);
    // Read once before the dialog opens, so the limit shown there is the same limit the answer is
    // checked against, even if the session refreshes meanwhile.
    const auto available = session->inviteOverview().stats.availableCommission;
    auto dialog = globalState().showCommonDialog(
        kTransferDialog, {{QStringLiteral("currencySymbol"), symbol},
                          {QStringLiteral("available"), QVariant::fromValue<qint64>(available)}});
    const auto answer = co_await std::move(dialog);
    if (!answer || !answer->isValid() || !self) {
        co_return;
    }
    // The dialog's own answer is checked again: it is the amount that leaves the account.
    const auto cents = answer->toLongLong();
    // With 15430 available, 15430 passes while 0 and 15431 are refused. An answer that is not a
    // number converts to 0 and is refused too.
    if (cents <= 0 || cents > available) {
        co_return;
    }
    auto task = session->transferCommission(cents);
    const bool ok = co_await std::move(task);
    // If the screen has gone, the transfer has still been made; just the notice is skipped.
    if (self) {
        notifyOutcome(ok);
    }
}

void InviteViewState::withdraw() {
    runUnawaited(withdrawFlow());
}

QCoro::Task<void> InviteViewState::withdrawFlow() {
    if (!m_session || busy()) {
        co_return;
    }
    QPointer<InviteViewState> self(this);
    const auto session = m_session;
    // A copy, so the methods offered in the dialog are the ones the answer is checked against
    // after the await.
    const HostedUserConfig config = session->userConfig();
    if (config.withdrawClose || config.withdrawMethods.isEmpty()) {
        notify(currentAppLocalizations().hostedNoWithdrawMethods());
        co_return;
    }
    auto dialog = globalState().showCommonDialog(
        kWithdrawDialog, {{QStringLiteral("methods"), config.withdrawMethods}});
    const auto answer = co_await std::move(dialog);
    if (!answer || !self) {
        co_return;
    }
    const QVariantMap choice = answer->toMap();
    const QString method = choice.value(QStringLiteral("method")).toString();
    const QString account = choice.value(QStringLiteral("account")).toString().trimmed();
    // An answer that is not a map gives empty values and ends here. The account is already
    // trimmed, so spaces alone count as empty, and the method must be one that was offered.
    if (account.isEmpty() || !config.withdrawMethods.contains(method)) {
        co_return;
    }
    auto task = session->withdrawCommission(account, method);
    const bool ok = co_await std::move(task);
    if (self) {
        notifyOutcome(ok);
    }
}

// --- dialog rules ---

double CommissionForms::transferCents(const QString& text, double available) {
    const auto cents = validTransferAmount(text, static_cast<int64_t>(available));
    return cents ? static_cast<double>(*cents) : -1;
}

QString CommissionForms::prefill(double available) {
    // A negative balance is raised to zero, and no currency symbol is passed since the text goes
    // into an input field.
    return moneyFixed(static_cast<int64_t>(std::max(0.0, available)), QString());
}

QString CommissionForms::transferError(const QString& text, double available) {
    // Goes through transferCents, so the error text and the accepted amount follow the same rule.
    return transferCents(text, available) < 0 ? currentAppLocalizations().hostedAmountInvalid()
                                              : QString();
}

QString CommissionForms::accountError(const QString& text) {
    // Trims as withdrawFlow does, so an account made of spaces is rejected in the dialog as well.
    return text.trimmed().isEmpty() ? currentAppLocalizations().hostedWithdrawAccountRequired()
                                    : QString();
}

} // namespace app::account
