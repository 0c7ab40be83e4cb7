import QtQuick
import Lumeri.Account

AccountScene {
    screen: HostedPlanOrderView { planId: 2 }
}
