import QtQuick
import Lumeri.Kit

EmptyIllustration {
    kind: "proxy"
}
