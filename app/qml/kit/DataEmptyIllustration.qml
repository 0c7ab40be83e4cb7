import QtQuick
import Lumeri.Kit

EmptyIllustration {
    kind: "data"
}
