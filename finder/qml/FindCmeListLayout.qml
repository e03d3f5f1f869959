// Medical examiners near you: a slim bar with the title and the change-location control,
// then the list. The rows lie in a scroll pane of their own that the screen manager lays
// over this layout, starting just under the bar (22 % of the height in landscape, 10 % in
// portrait); the pane shows what the list is for while it holds no examiner (ListPane.qml).
import QtQuick
import "../../shell/qml"
import "../../shell/qml/Theme.js" as Theme

Rectangle {
    id: layout
    property bool portraitLayout: false
    readonly property bool wide: !portraitLayout
    // Landscape stays within 500 units so that it is scaled to the full screen width
    // (and the rows, scaled to that width too, line up with the bar).
    width: wide ? 1280 : 720
    height: wide ? 500 : 1480
    color: Theme.screen

    // The part of the layout above the rows' pane (the screen manager's share of the height
    // for finder/cvn_find_cme.cpp): in landscape as high as a touch target and a little more.
    readonly property real barHeight: (wide ? 0.22 : 0.10) * height

    Rectangle {
        id: bar
        width: layout.width
        height: layout.barHeight
        color: Theme.paper

        CvnText {
            id: title
            x: Theme.margin
            width: change.x - x - Theme.gap
            anchors.verticalCenter: parent.verticalCenter
            kind: "heading"
            lineHeight: 1.0
            maximumLineCount: 2
            elide: Text.ElideRight
            text: "Medical examiners near you"
            Accessible.role: Accessible.Heading
        }
        CvnButton {
            id: change
            objectName: "change_location_mc"
            x: bar.width - width - (layout.wide ? Theme.margin : 24)
            anchors.verticalCenter: parent.verticalCenter
            width: layout.wide ? 300 : 280
            height: Theme.targetHeight
            look: 1
            lookStyles: ["secondary"]
            text: "Change location"
            accessibleName: "Change location: search near a city and state"
        }
        Rectangle {
            y: bar.height - height
            width: bar.width
            height: Theme.borderWidth
            color: Theme.border
        }
    }
}
