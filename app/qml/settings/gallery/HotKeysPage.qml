import QtQuick

HotKeysScene {}
