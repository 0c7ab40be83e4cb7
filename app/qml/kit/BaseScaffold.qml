import QtQuick
import Lumeri.Kit

// A page with only a title, actions and content.
CommonScaffold {
    isLoading: false
}
