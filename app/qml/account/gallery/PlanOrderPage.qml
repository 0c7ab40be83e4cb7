import QtQuick
import Lumeri.Account

AccountScene {
    // A 64-bit plan id takes a number from a script, not from a literal.
    screen: HostedPlanOrderView { Component.onCompleted: planId = 2 }
}
