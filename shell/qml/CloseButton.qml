// A close control: a cross on a 48 dp target. `color` is the cross's colour.
import QtQuick
import "Theme.js" as Theme

Item {
    id: button
    // Theme: ink, targetHeight (written out: a binding to a Theme constant costs).
    property color color: "#1B1F24"
    property string accessibleName: "Close"
    width: 96
    height: 96
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: accessibleName
    Accessible.focusable: true

    Rectangle {
        visible: button.activeFocus
        anchors.fill: parent
        radius: width / 2
        color: "transparent"
        border.width: 4
        border.color: "#B35C00"
    }
    Icon {
        anchors.centerIn: parent
        name: "close"
        size: 44
        weight: 6
        color: button.color
    }
}
