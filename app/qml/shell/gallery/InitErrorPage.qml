import QtQuick
import Lumeri.Shell

InitErrorScreen {
    errorId: "m3k9x2a1-5f0c2e17"
    error: "StateError: Failed to open the settings database: disk I/O error"
    logPath: "/home/mei/.local/share/lumeri/diagnostics/application-errors.log"
    stackTrace: "#0 Database::open (database/database.cpp:118)\n#1 GlobalState::init (controller/global_state.cpp:64)\n#2 main (main.cpp:41)"
}
