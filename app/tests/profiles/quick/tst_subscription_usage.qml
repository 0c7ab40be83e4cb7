import QtQuick
import QtTest
import Lumeri.Profiles

// Fails on any warning it logs.
TestCase {
    id: test
    name: "SubscriptionUsage"
    width: 400
    height: 200
    visible: true
    when: windowShown

    function init() {
        failOnWarning(/.?/)
    }

    Component {
        id: usage
        SubscriptionInfoView { width: 200 }
    }

    // Shown only with information and a total; the line then names the usage.
    function test_shownOnlyWithInformationAndATotal_data() {
        return [
            {tag: "no information", hasInfo: false, total: 100, shown: false},
            {tag: "no total", hasInfo: true, total: 0, shown: false},
            {tag: "information and a total", hasInfo: true, total: 100, shown: true},
        ]
    }

    function test_shownOnlyWithInformationAndATotal(data) {
        const view = createTemporaryObject(usage, test,
                                           {"hasInfo": data.hasInfo, "total": data.total,
                                            "upload": 5})
        compare(view.visible, data.shown)
        compare(view.shown, data.shown)
    }

    function test_aTotalLaterShowsIt() {
        const view = createTemporaryObject(usage, test, {"hasInfo": true, "total": 0, "upload": 5})
        verify(!view.visible)
        view.total = 100
        verify(view.visible)
    }
}
