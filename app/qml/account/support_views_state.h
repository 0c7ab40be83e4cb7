#pragma once

// The states of the support tickets and announcements screens over the session's lists, and the
// new-ticket form's submission. Each rebuilds on every change the session announces; a list's
// rows arrive as the changes of its rows, so its view makes only the rows in view and keeps them.

#include "hosted/panel/hosted_records.h"
#include "hosted/session/hosted_session_controller.h"
#include "kit/item_rows_model.h"
#include "providers/qml/change_notifier.h"

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqml.h>
#include <memory>
#include <optional>

namespace app::account {

// The status of a ticket: "closed" (status not 0), "replied" (support answered) or "open".
QString ticketStatusKind(const HostedTicket& ticket);
QString ticketStatusLabel(const QString& kind);
// "Normal", "Urgent" or "Very urgent" by level; any other level reads as normal.
QString ticketPriorityLabel(int64_t level);
// The notice's image when it is an https address with a host, else empty.
QString noticeImageUrl(const std::optional<QString>& imageUrl);
// Local time in the language's numeric form, empty for a time before 1.
QString hostedTimeLabel(int64_t seconds);

// What a list body shows: "loading", "error", "empty" or "list".
QString hostedListShown(bool busy, bool hasError, bool empty);

class HostedSessionListState : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool available READ available NOTIFY availableChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(QString shown READ shown NOTIFY shownChanged)
    // The rows in the session's order, each with the fields its page's delegate reads.
    Q_PROPERTY(QAbstractItemModel* model READ model CONSTANT)

public:
    explicit HostedSessionListState(QObject* parent = nullptr);
    ~HostedSessionListState() override;

    bool available() const { return m_session != nullptr; }
    virtual bool busy() const = 0;
    virtual QString error() const = 0;
    kit::ItemRowsModel* model();
    QString shown() const;
    Q_INVOKABLE virtual void refresh() = 0;

signals:
    void availableChanged();
    void busyChanged();
    void errorChanged();
    void shownChanged();

protected:
    // A record of the session's list with its key: its id, made unique.
    template <class T>
    struct Keyed {
        QString key;
        T record;
        bool operator==(const Keyed&) const = default;
    };
    template <class T>
    static std::vector<Keyed<T>> keyed(const QList<T>& records) {
        std::vector<Keyed<T>> rows;
        rows.reserve(size_t(records.size()));
        kit::UniqueKeys keys;
        for (const T& record : records) {
            rows.push_back({keys(QString::number(record.id)), record});
        }
        return rows;
    }

    virtual bool empty() const = 0;
    virtual kit::ItemRowsModel* rows() const = 0;
    // Brings the rows to the session's list.
    virtual void syncRows() = 0;
    std::shared_ptr<HostedSessionController> m_session;

private:
    int m_listener = -1;
    // The rows are first read when a view asks for them: the derived class is whole by then.
    bool m_rowsRead = false;
    // Reads the properties of the most derived class, at the first change.
    ChangeNotifier m_notify{this};
};

// The tickets' delegates read ticketId, subject, details (the priority and the time),
// statusKind and statusLabel.
class HostedTicketsState : public app::account::HostedSessionListState {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit HostedTicketsState(QObject* parent = nullptr);
    bool busy() const override;
    QString error() const override;
    void refresh() override;

    // The form: trims both texts; empty ones give the required-fields text and send nothing.
    // Emits submitted() on success, else failed() with the text to show.
    Q_INVOKABLE void submit(int level, const QString& subject, const QString& message);
    QCoro::Task<void> submitFlow(int level, QString subject, QString message);

signals:
    void submitted();
    void failed(const QString& text);

protected:
    bool empty() const override;
    kit::ItemRowsModel* rows() const override { return m_rows; }
    void syncRows() override;

private:
    kit::ItemRows<Keyed<HostedTicket>>* m_rows = nullptr;
};

// The notices' delegates read noticeId, title, summary, time and, for the full text, body,
// imageUrl and tags.
class HostedNoticesState : public app::account::HostedSessionListState {
    Q_OBJECT
    QML_ELEMENT
    // The error of a failed reload while notices are listed.
    Q_PROPERTY(QString staleWarning READ staleWarning NOTIFY staleWarningChanged)

public:
    explicit HostedNoticesState(QObject* parent = nullptr);
    bool busy() const override;
    QString error() const override;
    QString staleWarning() const;
    void refresh() override;

signals:
    void staleWarningChanged();

protected:
    bool empty() const override;
    kit::ItemRowsModel* rows() const override { return m_rows; }
    void syncRows() override;

private:
    kit::ItemRows<Keyed<HostedNotice>>* m_rows = nullptr;
};

} // namespace app::account
