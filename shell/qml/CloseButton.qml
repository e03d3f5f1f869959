// A close control: a cross on a 48 dp target. `color` is the cross's colour.
import QtQuick
import "Theme.js" as Theme

Item {
    id: button
    property color color: Theme.ink
    property string accessibleName: "Close"
    width: Theme.targetHeight
    height: Theme.targetHeight
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: accessibleName
    Accessible.focusable: true

    Rectangle {
        visible: button.activeFocus
        anchors.fill: parent
        radius: width / 2
        color: "transparent"
        border.width: Theme.focusWidth
        border.color: Theme.accentText
    }
    Icon {
        anchors.centerIn: parent
        name: "close"
        size: 44
        weight: 6
        color: button.color
    }
}
