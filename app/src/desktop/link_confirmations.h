#pragma once

// Deep links that offer a profile wait behind one confirmation at a time. A link equal to the
// one being asked about or to one already waiting adds nothing, and only a few wait: a burst of
// links (a page that opens hundreds) never stacks a dialog per link.

#include <QCoroTask>
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace app {

class LinkConfirmations {
public:
    static constexpr int kMaxWaiting = 8;

    // confirm: asks the user about one profile address, true to add it; add: adds it.
    using Confirm = std::function<QCoro::Task<bool>(QString url)>;
    using Add = std::function<QCoro::Task<void>(QString url)>;

    LinkConfirmations(Confirm confirm, Add add);
    // Links still waiting are dropped; the confirmation on screen finishes on its own.
    ~LinkConfirmations();
    LinkConfirmations(const LinkConfirmations&) = delete;
    LinkConfirmations& operator=(const LinkConfirmations&) = delete;

    // Queues a profile address; false when it was dropped (a duplicate, or no room).
    bool push(const QString& url);
    // Addresses waiting behind the one being handled.
    int waiting() const;

private:
    struct State {
        Confirm confirm;
        Add add;
        std::deque<QString> queue;
        std::optional<QString> current;
        bool closed = false;
    };
    static QCoro::Task<void> drain(std::shared_ptr<State> state);

    std::shared_ptr<State> m_state;
};

} // namespace app
