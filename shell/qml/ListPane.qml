// The scrolling pane of a list screen (examiners, clearance letters): the screen's
// controller puts the rows into the content and sets contentHeight; the screen manager
// gives the pane its place and size. `fill` paints the pane behind the rows.
import QtQuick
import "Theme.js" as Theme

CvnScrollPane {
    id: list
    property color fill: "transparent"
    width: 1280
    height: 400
    Accessible.role: Accessible.List

    Rectangle {
        parent: list
        z: -1
        anchors.fill: parent
        color: list.fill
    }
}
