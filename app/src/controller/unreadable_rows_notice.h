#pragma once

// Tells the user once per run and kind of data (profiles, scripts, rules, proxy groups) that
// stored rows could not be read and were left out of their list, so that a shorter list is not
// taken for lost data; the log names each row.

#include "database/unreadable_rows.h"

#include <atomic>

namespace app {

class UnreadableRowsNotice final : public UnreadableRowsListener {
public:
    // Database thread: the message goes to the UI thread's status notifier.
    void rowLeftOut(TableId table, int64_t id) override;

private:
    // One bit per table told.
    std::atomic<unsigned> m_told{0};
};

} // namespace app
