#pragma once

#include <QKeyCombination>

namespace app {

// Ctrl+W (no Shift, Alt or Meta), which the main window binds to closing itself.
inline QKeyCombination controlSingleActivator() {
    return QKeyCombination(Qt::ControlModifier, Qt::Key_W);
}

} // namespace app
