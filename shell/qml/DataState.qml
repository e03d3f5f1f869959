// What a place that shows the service's data shows until the data is there: while it is on
// its way a turning mark and `loadingText`, when the reply held none an info mark and
// `emptyText` (and an optional `emptyDetail` under it), so the place never reads as a blank
// box. Hidden when `dataState` is "ready". A layout binds `dataState` to its own property
// of that name, which the screen's controller sets (Control::set_data_state).
import QtQuick
import "Theme.js" as Theme

Item {
    id: look
    // "loading", "empty" or "ready".
    property string dataState: "ready"
    property string loadingText: "Loading..."
    property string emptyText: "Nothing to show yet."
    property string emptyDetail: ""
    readonly property bool loading: dataState === "loading"
    visible: dataState === "loading" || dataState === "empty"
    width: 560
    height: Math.max(mark.height, words.y + words.height)
    Accessible.role: Accessible.StaticText
    Accessible.name: words.text + (detail.visible ? " " + detail.text : "")

    Item {
        id: mark
        width: 48
        height: 48
        Rectangle {
            // The ring of the turning mark, as on the busy indicator.
            visible: look.loading
            anchors.fill: parent
            radius: width / 2
            color: "transparent"
            border.width: 6
            border.color: Theme.brandTint
        }
        Repeater {
            model: look.loading ? 4 : 0
            Rectangle {
                readonly property real angle: -index * 0.4
                width: 10
                height: 10
                radius: 5
                x: mark.width / 2 + (mark.width / 2 - 3) * Math.sin(angle) - 5
                y: mark.height / 2 - (mark.height / 2 - 3) * Math.cos(angle) - 5
                color: Theme.brand
                opacity: 1 - index * 0.2
            }
        }
        RotationAnimation on rotation {
            from: 0
            to: 360
            duration: 1000
            loops: Animation.Infinite
            running: look.visible && look.loading
        }
        Icon {
            visible: !look.loading
            anchors.centerIn: parent
            name: "info"
            size: 44
            color: Theme.brand
        }
    }
    CvnText {
        id: words
        x: mark.width + 20
        y: Math.max(0, (mark.height - implicitHeight) / 2)
        width: look.width - x
        text: look.loading ? look.loadingText : look.emptyText
        color: Theme.inkSecondary
    }
    CvnText {
        id: detail
        visible: !look.loading && look.emptyDetail !== ""
        x: words.x
        y: words.y + words.height + 6
        width: words.width
        height: visible ? implicitHeight : 0
        kind: "secondary"
        text: look.emptyDetail
    }
}
