import QtQuick
import Lumeri.Kit

M3Button {
    variant: M3Button.Text
}
