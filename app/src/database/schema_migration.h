#pragma once

// The version step that runs when the file is opened: a new file gets the schema, a version-1
// file is upgraded, and the file is stamped with the current version. Everything runs in one
// transaction, so a failure leaves the file as it was and the next opening tries again.

#include "database/session.h"

namespace app {

// Runs the version step on a freshly opened connection. A file stamped with a version newer than
// this client knows is refused with a StateError and left untouched.
void prepareSchema(Session& session);

// Creates every table and index in creation order.
void createSchema(Session& session);

// The upgrade of a version-1 file (tables added, rules re-parsed into columns, link orders
// renumbered), inside the caller's transaction.
void upgradeFromVersion1(Session& session);

} // namespace app
