/*
 * Keeps the program's file dialogs in one shared slot; fileDialogs() throws while it is empty, so
 * callers that may run without them test hasFileDialogs() first.
 */
#include "kit/file_dialogs.h"

#include "common/base/service_slot.h"

namespace app::kit {

namespace {
ServiceSlot<std::shared_ptr<FileDialogs>> fileDialogsSlot("file dialogs");
} // namespace

void setFileDialogs(std::shared_ptr<FileDialogs> dialogs) {
    fileDialogsSlot.install(std::move(dialogs));
}

FileDialogs& fileDialogs() {
    return *fileDialogsSlot.require();
}

bool hasFileDialogs() {
    return fileDialogsSlot.filled();
}

} // namespace app::kit
