#pragma once

#include <QString>

namespace app::platform {

// Where an error message box goes: a dialog when the application has widgets on a real display,
// the standard error stream otherwise (no display, offscreen, or no widget application).
enum class MessageBoxRoute { dialog, standardError };

MessageBoxRoute messageBoxRoute();

// Shows an error message box with the title and message and returns at once; the dialog is
// shown from the application's event loop, without an owner window and without blocking the
// loop, so several boxes can be open at once. Any failure is ignored.
void showErrorMessageBox(const QString& title, const QString& message);

} // namespace app::platform
