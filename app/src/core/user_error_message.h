#pragma once

#include <QString>
#include <exception>
#include <optional>

namespace app {

// The generic text shown when no rule applies: the operation failed, retry later (in the current
// language).
QString defaultUserErrorMessage();
// The text for a server that could not be reached.
QString connectionUserErrorMessage();

// The message for a failure of the disk or of the storage under the client's data: full (or a
// file over the size the system allows), read-only, not permitted, damaged, failing; none for
// any other failure. These are expected conditions, never bugs.
std::optional<QString> storageFailureMessage(const std::exception& error);

// The message shown to the user for a failure: one of a few fixed messages chosen by keywords
// of the error's text (storage, time-out, connection, login, VPN, system proxy), the text itself
// when it is already a plain Chinese sentence or one of the client's own texts in the current
// language, or fallback.
QString userFacingErrorMessage(const QString& errorText,
                               const QString& fallback = defaultUserErrorMessage());
QString userFacingErrorMessage(const std::exception& error,
                               const QString& fallback = defaultUserErrorMessage());

// The message of the start-up error screen for the error text of a failed start: the start's own
// expected causes (the brand file missing or not valid, no home folder, a data folder that is not
// the user's, a full, read-only, refused or failing disk, a damaged database) in the user's
// words; userFacingErrorMessage for anything else.
QString startFailureMessage(const QString& errorText);

} // namespace app
