#pragma once

#include "database/batch.h"
#include "database/query.h"
#include "models/profile.h"

#include <vector>

namespace app {

// The profiles table: the profile list, whole-list replacement and the profile file names.
class ProfilesDao {
public:
    explicit ProfilesDao(Connection& connection)
        : m_connection(connection) {}

    // Every profile by position (profiles without one last), then by id.
    Query<std::vector<Profile>> query() const;
    // Stores exactly these profiles, each with its list position as its order; a stored profile
    // that cannot be read (left out of the list) stays.
    QCoro::Task<void> setAll(const std::vector<Profile>& profiles);
    void setAllWithBatch(Batch& batch, const std::vector<Profile>& profiles) const;
    // Inserts or updates each row by id; other profiles stay.
    QCoro::Task<void> putAll(std::vector<Companion> rows);
    void putAllWithBatch(Batch& batch, std::vector<Companion> rows) const;
    // "<id>.yaml" of every profile.
    Query<std::vector<QString>> fileNames() const;

private:
    Connection& m_connection;
};

} // namespace app
