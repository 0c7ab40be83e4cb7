import QtQuick

// A Wayland session: the page says that the hotkeys are not grabbed.
HotKeysScene { available: false }
