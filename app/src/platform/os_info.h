#pragma once

#include <QString>

namespace app::platform {

// A short description of the running operating system ("Debian GNU/Linux 12 (bookworm)").
QString osVersionText();

} // namespace app::platform
