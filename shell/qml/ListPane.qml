// The scrolling pane of a list screen (examiners, clearance letters): the screen's
// controller puts the rows into the content and sets contentHeight; the screen manager
// gives the pane its place and size. `fill` paints the pane behind the rows.
//
// Until rows are there the pane shows its data state (DataState.qml) at its top: set
// `dataState` to "loading" while the list is asked for and to "empty" or "ready" with the
// reply; until a controller sets it, it is "ready" once the content holds rows and "empty"
// before. The look is drawn at the scale of the layout above the pane, whose design width
// is `designWidth` (the pane is twice the screen's width, its scroll bar beyond the edge).
import QtQuick
import "Theme.js" as Theme

CvnScrollPane {
    id: list
    property color fill: "transparent"
    property string dataState: contentItem.children.length > 0 ? "ready" : "empty"
    property alias loadingText: look.loadingText
    property alias emptyText: look.emptyText
    property alias emptyDetail: look.emptyDetail
    property real designWidth: 1280
    readonly property real unitScale: designWidth > 0 ? list.width / 2 / designWidth : 1
    width: 1280
    height: 400
    Accessible.role: Accessible.List

    Rectangle {
        parent: list
        z: -1
        anchors.fill: parent
        color: list.fill
    }
    DataState {
        id: look
        objectName: "list_state_mc"
        parent: list
        transformOrigin: Item.TopLeft
        scale: list.unitScale
        x: Theme.margin * list.unitScale
        y: Theme.gap * list.unitScale
        width: list.designWidth - 2 * Theme.margin
        dataState: list.dataState
    }
}
