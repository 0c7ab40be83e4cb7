#pragma once

// The list of every profile in display order. Operations change the list at once and then write
// it; a failed write puts back the list as it was before the operation. After the writes have
// landed, the list becomes what the database lists (stored positions first, then by id).

#include "models/profile.h"
#include "providers/database/database_list.h"

#include <functional>

namespace app {

class ProfilesStream final
    : public WatchedQueryNotifier<std::vector<Profile>,
                                  Notifier<AsyncValue<std::vector<Profile>>>> {
protected:
    Query<std::vector<Profile>> query(Database& db) const override {
        return db.profilesDao().query();
    }
};

class Profiles final : public Notifier<std::vector<Profile>> {
public:
    // Stores the profile (replacing the one with its id, else first), its label made unique.
    void put(const Profile& profile);
    // The same, awaited: the stored profile, or the write's error with the list put back.
    QCoro::Task<Profile> putAwaited(Profile profile);
    // Replaces every profile by these, positions renumbered; fails with the list put back.
    QCoro::Task<void> replaceAllAwaited(std::vector<Profile> profiles);
    // profiles is the whole list in its new order; only moved profiles are written.
    void reorder(const std::vector<Profile>& profiles);
    // Shows and stores exactly these profiles, numbered 0 to n-1.
    void setAndReorder(const std::vector<Profile>& profiles);
    // Replaces the profile with that id by update(profile); nothing for an unknown id.
    void updateProfile(int64_t profileId, const std::function<Profile(const Profile&)>& update);
    void del(int64_t profileId);

    // Element by element: an equal list is silent.
    bool updateShouldNotify(const std::vector<Profile>& previous,
                            const std::vector<Profile>& next) const override {
        return previous != next;
    }

protected:
    void setUp(Ref& ref) override { m_db = ref.read(databaseProvider); }
    std::vector<Profile> build(Ref& ref) override;

private:
    // Sets next and writes without waiting; a failure restores snapshot.
    void commit(std::vector<Profile> snapshot, std::vector<Profile> next,
                std::function<QCoro::Task<void>()> write) {
        m_writes.commit(std::move(snapshot), std::move(next), std::move(write));
    }

    Database* m_db = nullptr;
    OptimisticWrites<std::vector<Profile>> m_writes{
        [this](std::vector<Profile> value) { setState(std::move(value)); }};
};

extern const NotifierProvider<ProfilesStream> profilesStreamProvider;
extern const NotifierProvider<Profiles> profilesProvider;

} // namespace app
