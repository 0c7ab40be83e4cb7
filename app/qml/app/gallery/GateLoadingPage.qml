import QtQuick
import Lumeri.App

// The sign-in gate while the session initialises: the glass background and a progress circle.
HostedGate {}
