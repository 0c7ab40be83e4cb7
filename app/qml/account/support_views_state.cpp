/*
 * Turns the hosted session's tickets and notices into rows and display states for their screens.
 * The free functions map a record's raw fields to kinds, labels and texts. The base class listens
 * to the session, and the derived classes build the row model and answer busy, error and empty,
 * which shown() combines into one word. Refreshing and submitting start coroutines that nobody
 * awaits: a refresh's outcome is read back from the session's busy flag, error and list, while a
 * submission answers by signal.
 */
#include "account/support_views_state.h"

#include "account/account_services.h"
#include "common/async/future.h"
#include "l10n/date_format.h"
#include "l10n/l10n.h"

#include <QPointer>

namespace app::account {

// Closed wins over replied: a ticket with status 1 and replyStatus 1 is "closed".
QString ticketStatusKind(const HostedTicket& ticket) {
    if (ticket.status != 0) {
        return QStringLiteral("closed");
    }
    if (ticket.replyStatus != 0) {
        return QStringLiteral("replied");
    }
    return QStringLiteral("open");
}

// A kind other than "closed" or "replied" reads as open.
QString ticketStatusLabel(const QString& kind) {
    const AppLocalizations& l = currentAppLocalizations();
    if (kind == QLatin1String("closed")) {
        return l.hostedTicketClosed();
    }
    if (kind == QLatin1String("replied")) {
        return l.hostedTicketReplied();
    }
    return l.hostedTicketOpen();
}

QString ticketPriorityLabel(int64_t level) {
    const AppLocalizations& l = currentAppLocalizations();
    switch (level) {
    case 1:
        return l.hostedTicketPriorityUrgent();
    case 2:
        return l.hostedTicketPriorityVeryUrgent();
    default:
        return l.hostedTicketPriorityNormal();
    }
}

QString noticeImageUrl(const std::optional<QString>& imageUrl) {
    const QUrl url(imageUrl.value_or(QString()).trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        return {};
    }
    // Fully encoded, the text is plain ASCII: an "é" in the path comes out as "%C3%A9".
    return url.toString(QUrl::FullyEncoded);
}

QString hostedTimeLabel(int64_t seconds) {
    if (seconds < 1) {
        return {};
    }
    return formatNumericDateTime(QDateTime::fromSecsSinceEpoch(seconds));
}

// Rows win over both flags: a reload or a failure with rows present stays "list". Without rows
// busy comes before the error, so a retry after a failure shows "loading".
QString hostedListShown(bool busy, bool hasError, bool empty) {
    if (busy && empty) {
        return QStringLiteral("loading");
    }
    if (hasError && empty) {
        return QStringLiteral("error");
    }
    return empty ? QStringLiteral("empty") : QStringLiteral("list");
}

// The session is taken once, here: a state made while there is none stays unavailable for its
// whole life.
HostedSessionListState::HostedSessionListState(QObject* parent)
    : QObject(parent)
    , m_session(currentSession()) {
    if (m_session) {
        m_listener = m_session->addListener([this] {
            // Until model() has been called the rows are left alone. Afterwards they are synced
            // before the notifier runs, so a view told that shown is now "list" finds the rows in
            // place.
            if (m_rowsRead) {
                syncRows();
            }
            m_notify.update();
        });
    }
}

kit::ItemRowsModel* HostedSessionListState::model() {
    if (!m_rowsRead) {
        m_rowsRead = true;
        syncRows();
    }
    return rows();
}

// The listener captured this, so it must go before the object does; the shared pointer has kept
// the session alive until now.
HostedSessionListState::~HostedSessionListState() {
    if (m_session) {
        m_session->removeListener(m_listener);
    }
}

QString HostedSessionListState::shown() const {
    if (!m_session) {
        return QStringLiteral("error");
    }
    return hostedListShown(busy(), !error().isEmpty(), empty());
}

bool HostedTicketsState::busy() const {
    return m_session && m_session->ticketsBusy();
}

QString HostedTicketsState::error() const {
    if (!m_session) {
        return QStringLiteral("Hosted session has not been initialized.");
    }
    return m_session->ticketsErrorMessage().value_or(QString());
}

bool HostedTicketsState::empty() const {
    return !m_session || m_session->tickets().isEmpty();
}

HostedTicketsState::HostedTicketsState(QObject* parent)
    : HostedSessionListState(parent) {
    using Row = Keyed<HostedTicket>;
    // Adapts a function of the bare record to one of the keyed row, its result wrapped in a
    // QVariant, so that the fields below need not know about keys.
    const auto field = [](auto of) {
        return [of](const Row& row) { return QVariant(of(row.record)); };
    };
    // The first function gives a row its identity; the table after it pairs each field name with
    // its reader.
    m_rows = new kit::ItemRows<Row>(
        [](const Row& row) { return row.key; },
        {
            {"ticketId", field([](const HostedTicket& t) { return QString::number(t.id); })},
            {"subject", field([](const HostedTicket& t) { return t.subject; })},
            {"details", field([](const HostedTicket& t) {
                 return ticketPriorityLabel(t.level) + QStringLiteral(" · ") +
                        hostedTimeLabel(t.createdAt);
             })},
            {"statusKind", field(ticketStatusKind)},
            {"statusLabel",
             field([](const HostedTicket& t) { return ticketStatusLabel(ticketStatusKind(t)); })},
        },
        this);
}

void HostedTicketsState::syncRows() {
    m_rows->setRows(keyed(m_session ? m_session->tickets() : QList<HostedTicket>()));
}

void HostedTicketsState::refresh() {
    if (m_session) {
        runUnawaited(discardResult(m_session->refreshTickets()));
    }
}

void HostedTicketsState::submit(int level, const QString& subject, const QString& message) {
    runUnawaited(submitFlow(level, subject, message));
}

// The texts are taken by value because the coroutine can outlive the caller's strings. Blank
// fields are checked before the session, so a blank form without a session still reports the
// required fields.
QCoro::Task<void> HostedTicketsState::submitFlow(int level, QString subject, QString message) {
    subject = subject.trimmed();
    message = message.trimmed();
    if (subject.isEmpty() || message.isEmpty()) {
        emit failed(currentAppLocalizations().hostedTicketFieldsRequired());
        co_return;
    }
    if (!m_session) {
        emit failed(currentAppLocalizations().hostedServiceUnavailable());
        co_return;
    }
    // The screen may be closed while the request runs: self tells whether this object still
    // exists, and the local shared pointer keeps the session for reading its error afterwards.
    QPointer<HostedTicketsState> self(this);
    const auto session = m_session;
    // The message goes before the subject here, the reverse of this method's own order.
    const bool ok = co_await session->createTicket(level, message, subject);
    if (!self) {
        co_return;
    }
    if (ok) {
        emit submitted();
        co_return;
    }
    // A failure without a text of its own falls back to the general unavailable message.
    const QString text = session->ticketsErrorMessage().value_or(QString());
    emit failed(text.isEmpty() ? currentAppLocalizations().hostedServiceUnavailable() : text);
}

bool HostedNoticesState::busy() const {
    return m_session && m_session->noticesBusy();
}

QString HostedNoticesState::error() const {
    if (!m_session) {
        return QStringLiteral("Hosted session has not been initialized.");
    }
    return m_session->noticesErrorMessage().value_or(QString());
}

bool HostedNoticesState::empty() const {
    return !m_session || m_session->notices().isEmpty();
}

// With notices listed, shown() stays "list" and hides a failed reload, so the error is given here;
// with none listed, this is empty and shown() reports the error itself.
QString HostedNoticesState::staleWarning() const {
    return empty() ? QString() : error();
}

HostedNoticesState::HostedNoticesState(QObject* parent)
    : HostedSessionListState(parent) {
    using Row = Keyed<HostedNotice>;
    const auto field = [](auto of) {
        return [of](const Row& row) { return QVariant(of(row.record)); };
    };
    m_rows = new kit::ItemRows<Row>(
        [](const Row& row) { return row.key; },
        {
            {"noticeId", field([](const HostedNotice& n) { return QString::number(n.id); })},
            {"title", field([](const HostedNotice& n) { return n.title; })},
            {"summary", field([](const HostedNotice& n) { return n.contentSummary(); })},
            {"body", field([](const HostedNotice& n) { return n.contentText(); })},
            {"time", field([](const HostedNotice& n) { return hostedTimeLabel(n.createdAt); })},
            {"imageUrl", field([](const HostedNotice& n) { return noticeImageUrl(n.imgUrl); })},
            {"tags", field([](const HostedNotice& n) { return QStringList(n.tags); })},
        },
        this);
}

// Without a session the model is given an empty list.
void HostedNoticesState::syncRows() {
    m_rows->setRows(keyed(m_session ? m_session->notices() : QList<HostedNotice>()));
}

void HostedNoticesState::refresh() {
    if (m_session) {
        runUnawaited(discardResult(m_session->refreshNotices()));
    }
}

} // namespace app::account
