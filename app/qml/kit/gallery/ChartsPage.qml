import QtQuick
import Lumeri.Kit

GalleryPage {
    title: "Charts"

    Demo {
        label: "Line chart: speed samples"
        CommonCard {
            width: 280
            height: 160
            infoLabel: "Network speed"
            infoIcon: "speed"
            LineChart {
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                anchors.bottomMargin: 16
                points: [{"x": 0, "y": 2}, {"x": 1, "y": 8}, {"x": 2, "y": 5}, {"x": 3, "y": 12},
                    {"x": 4, "y": 7}, {"x": 5, "y": 15}, {"x": 6, "y": 9}, {"x": 7, "y": 11}]
            }
        }
    }
    Demo {
        label: "Flat line, two points, no gradient"
        Column {
            spacing: 12
            LineChart {
                width: 280
                height: 60
                points: [{"x": 0, "y": 3}, {"x": 1, "y": 3}, {"x": 2, "y": 3}]
            }
            LineChart {
                width: 280
                height: 60
                gradient: false
                color: Theme.tertiary
                points: [{"x": 0, "y": 0}, {"x": 1, "y": 1}]
            }
        }
    }
    Demo {
        label: "Donut: upload and download; zeros"
        Row {
            spacing: 24
            DonutChart {
                width: 120
                height: 120
                values: [1536, 20480]
                colors: [Theme.primary, Theme.tertiary]
            }
            DonutChart {
                width: 120
                height: 120
                values: [0, 0]
                colors: [Theme.primary, Theme.secondary]
            }
            DonutChart {
                width: 60
                height: 60
                values: [3, 1, 2]
                colors: [Theme.primary, Theme.secondary, Theme.tertiary]
            }
        }
    }
}
