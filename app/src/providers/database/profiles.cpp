/*
 * Keeps the profile list in memory ahead of the database. An operation copies the current state as
 * a snapshot, derives the next list, and hands both to the shared write queue with a closure that
 * does the storing, so a failed write can restore the snapshot. Stored rows come back through the
 * watched stream, which rebuilds the list, but answers are held off while writes are still
 * running.
 */
#include "providers/database/profiles.h"

#include "database/model_companions.h"

namespace app {

const NotifierProvider<ProfilesStream> profilesStreamProvider("profilesStreamProvider", true);
const NotifierProvider<Profiles> profilesProvider("profilesProvider");

std::vector<Profile> Profiles::build(Ref& ref) {
    // Watched before the busy check, so that the early return below still leaves this notifier
    // subscribed to later answers.
    const auto& stored = ref.watch(profilesStreamProvider);
    // An answer that came while our own writes run may predate the latest of them.
    if (hasState() && m_writes.busy()) {
        return state();
    }
    // With no data in the answer, such as before the first one arrives, the list is empty.
    return stored.data ? *stored.data : std::vector<Profile>{};
}

namespace {
// The list with profile in place of the one with its id, else first.
std::vector<Profile> copyAndPut(const std::vector<Profile>& list, const Profile& profile) {
    auto next = list;
    const auto it = std::find_if(next.begin(), next.end(),
                                 [&](const Profile& p) { return p.id == profile.id; });
    if (it != next.end()) {
        *it = profile;
    } else {
        next.insert(next.begin(), profile);
    }
    return next;
}
} // namespace

void Profiles::put(const Profile& profile) {
    auto snapshot = state();
    // The label is settled against the list before the change, and the same result goes to both
    // the list and the database, so the two agree.
    const Profile stored = optimizeLabel(snapshot, profile);
    auto next = copyAndPut(snapshot, stored);
    Database* db = m_db;
    commit(std::move(snapshot), std::move(next),
           [db, stored] { return discardResult(db->put(toCompanion(stored))); });
}

// Takes the profile by value because a coroutine can outlive its caller's argument.
QCoro::Task<Profile> Profiles::putAwaited(Profile profile) {
    auto snapshot = state();
    const Profile stored = optimizeLabel(snapshot, profile);
    // Unlike commit, awaitedWrite receives no next list, so the new state is set here, after the
    // snapshot was taken.
    setState(copyAndPut(snapshot, stored));
    Database* db = m_db;
    // Named first: GCC mishandles temporaries with destructors inside a co_await expression.
    std::function<QCoro::Task<void>()> write = [db, stored] {
        return discardResult(db->put(toCompanion(stored)));
    };
    auto task = m_writes.awaitedWrite(std::move(snapshot), std::move(write));
    co_await std::move(task);
    co_return stored;
}

QCoro::Task<void> Profiles::replaceAllAwaited(std::vector<Profile> profiles) {
    auto snapshot = state();
    setState(profiles);
    Database* db = m_db;
    std::function<QCoro::Task<void>()> write = [db, profiles] {
        return db->profilesDao().setAll(profiles);
    };
    auto task = m_writes.awaitedWrite(std::move(snapshot), std::move(write));
    co_await std::move(task);
}

void Profiles::reorder(const std::vector<Profile>& profiles) {
    auto snapshot = state();
    std::vector<Companion> rows;
    for (size_t i = 0; i < profiles.size(); ++i) {
        // With stored orders 0, 2, 1 after a move, positions 1 and 2 are written and position 0 is
        // skipped.
        if (profiles[i].order != int64_t(i)) {
            rows.push_back(toCompanion(profiles[i], int64_t(i)));
        }
    }
    Database* db = m_db;
    commit(std::move(snapshot), profiles, [db, rows] { return db->profilesDao().putAll(rows); });
}

void Profiles::setAndReorder(const std::vector<Profile>& profiles) {
    auto snapshot = state();
    Database* db = m_db;
    commit(std::move(snapshot), profiles,
           [db, profiles] { return db->profilesDao().setAll(profiles); });
}

void Profiles::updateProfile(int64_t profileId,
                             const std::function<Profile(const Profile&)>& update) {
    const auto& current = state();
    const auto it = std::find_if(current.begin(), current.end(),
                                 [&](const Profile& p) { return p.id == profileId; });
    if (it == current.end()) {
        return;
    }
    const Profile updated = update(*it);
    // current refers to the live state, which commit replaces, so both lists are copied from it
    // first.
    auto snapshot = current;
    auto next = current;
    next[size_t(it - current.begin())] = updated;
    Database* db = m_db;
    commit(std::move(snapshot), std::move(next),
           [db, updated] { return discardResult(db->put(toCompanion(updated))); });
}

void Profiles::del(int64_t profileId) {
    auto snapshot = state();
    auto next = snapshot;
    // An unknown id leaves the list equal, which notifies no one, though the delete is still
    // issued.
    std::erase_if(next, [&](const Profile& p) { return p.id == profileId; });
    Database* db = m_db;
    commit(std::move(snapshot), std::move(next), [db, profileId] {
        return discardResult(db->remove(TableId::profiles, Filter::eq("id", profileId)));
    });
}

} // namespace app
