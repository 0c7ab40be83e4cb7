#pragma once

#include <QString>

namespace app::platform {

// Per-user roots in the XDG layout, standing in for the Windows per-user folders that the
// client's diagnostics use: the same mapping as the path service's (paths.h). Each value is
// trimmed; a relative XDG value is ignored, as the XDG rules ask; empty when the root cannot be
// named.

// Local, non-roaming state: $XDG_STATE_HOME, else ~/.local/state (the LOCALAPPDATA analogue).
QString localStateRoot();
// Per-user application data: $XDG_DATA_HOME, else ~/.local/share (the APPDATA analogue).
QString userDataRoot();
// The temporary directory the environment names: $TMPDIR (the TEMP analogue).
QString environmentTempDir();
// The system's temporary directory.
QString systemTempDir();

} // namespace app::platform
