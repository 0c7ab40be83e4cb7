import QtQuick
import Lumeri.Kit

// The pictures of the empty lists, for NullStatus's Loader. They live in a file of their own
// because Qt 6.4's Loader refuses components bound to their file, and the pages that show them
// bind theirs.
QtObject {
    readonly property Component ruleList: Component { RuleEmptyIllustration {} }
    readonly property Component dataList: Component { DataEmptyIllustration {} }
    readonly property Component scriptList: Component { ScriptEmptyIllustration {} }
}
