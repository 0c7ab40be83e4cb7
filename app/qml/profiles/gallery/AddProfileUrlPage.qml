import QtQuick
import Lumeri.Kit
import Lumeri.Profiles

// The link dialog over the add sheet, refusing a link it cannot download.
ProfilesScene {
    page: Component { ProfilesView {} }
    opened: stack => {
        Navigator.showDialog(stack.currentPage, Navigator.kitComponent("InputDialog"), {
            title: L10n.importFromURL, labelText: L10n.url, value: "ftp://example.com/sub",
            maxLength: 2048, validateOnInteraction: false,
            validator: text => stack.currentPage.page.urlError(text)
        })
    }
}
