import QtQuick
import Lumeri.Settings

SettingsScene { page: Component { LandingProxyView {} } }
