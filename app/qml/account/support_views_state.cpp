#include "account/support_views_state.h"

#include "account/account_services.h"
#include "common/async/future.h"
#include "l10n/date_format.h"
#include "l10n/l10n.h"

#include <QPointer>

namespace app::account {

QString ticketStatusKind(const HostedTicket& ticket) {
    if (ticket.status != 0) {
        return QStringLiteral("closed");
    }
    if (ticket.replyStatus != 0) {
        return QStringLiteral("replied");
    }
    return QStringLiteral("open");
}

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
    return url.toString(QUrl::FullyEncoded);
}

QString hostedTimeLabel(int64_t seconds) {
    if (seconds < 1) {
        return {};
    }
    return formatNumericDateTime(QDateTime::fromSecsSinceEpoch(seconds));
}

QString hostedListShown(bool busy, bool hasError, bool empty) {
    if (busy && empty) {
        return QStringLiteral("loading");
    }
    if (hasError && empty) {
        return QStringLiteral("error");
    }
    return empty ? QStringLiteral("empty") : QStringLiteral("list");
}

HostedSessionListState::HostedSessionListState(QObject* parent)
    : QObject(parent)
    , m_session(currentSession())
    , m_rows(new kit::ItemRows<Row>([](const Row& row) { return row.key; },
                                    [](const Row& row) { return QVariant(row.item); }, this)) {
    if (m_session) {
        m_listener = m_session->addListener([this] {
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
    return m_rows;
}

void HostedSessionListState::syncRows() {
    std::vector<Row> rows;
    kit::UniqueKeys keys;
    for (const QVariant& item : items()) {
        QVariantMap map = item.toMap();
        rows.push_back({keys(map.value(QStringLiteral("id")).toString()), std::move(map)});
    }
    m_rows->setRows(rows);
}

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

QVariantList HostedTicketsState::items() const {
    QVariantList rows;
    if (!m_session) {
        return rows;
    }
    for (const HostedTicket& ticket : m_session->tickets()) {
        const QString kind = ticketStatusKind(ticket);
        rows.append(QVariantMap{{QStringLiteral("id"), QVariant::fromValue<qint64>(ticket.id)},
                                {QStringLiteral("subject"), ticket.subject},
                                {QStringLiteral("details"), ticketPriorityLabel(ticket.level) +
                                                                QStringLiteral(" · ") +
                                                                hostedTimeLabel(ticket.createdAt)},
                                {QStringLiteral("statusKind"), kind},
                                {QStringLiteral("statusLabel"), ticketStatusLabel(kind)}});
    }
    return rows;
}

void HostedTicketsState::refresh() {
    if (m_session) {
        runUnawaited(discardResult(m_session->refreshTickets()));
    }
}

void HostedTicketsState::submit(int level, const QString& subject, const QString& message) {
    runUnawaited(submitFlow(level, subject, message));
}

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
    QPointer<HostedTicketsState> self(this);
    const auto session = m_session;
    const bool ok = co_await session->createTicket(level, message, subject);
    if (!self) {
        co_return;
    }
    if (ok) {
        emit submitted();
        co_return;
    }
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

QString HostedNoticesState::staleWarning() const {
    return empty() ? QString() : error();
}

QVariantList HostedNoticesState::items() const {
    QVariantList rows;
    if (!m_session) {
        return rows;
    }
    for (const HostedNotice& notice : m_session->notices()) {
        rows.append(QVariantMap{{QStringLiteral("id"), QVariant::fromValue<qint64>(notice.id)},
                                {QStringLiteral("title"), notice.title},
                                {QStringLiteral("summary"), notice.contentSummary()},
                                {QStringLiteral("content"), notice.contentText()},
                                {QStringLiteral("time"), hostedTimeLabel(notice.createdAt)},
                                {QStringLiteral("imageUrl"), noticeImageUrl(notice.imgUrl)},
                                {QStringLiteral("tags"), QVariant(notice.tags)}});
    }
    return rows;
}

void HostedNoticesState::refresh() {
    if (m_session) {
        runUnawaited(discardResult(m_session->refreshNotices()));
    }
}

} // namespace app::account
