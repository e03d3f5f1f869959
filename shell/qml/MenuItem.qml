// A menu row: an icon, a label (and an optional second line) and a chevron; the whole row
// is the target. The Theme values used on every row are written out (a binding to a Theme
// constant costs at creation): rowHeight 104, radius 14, focusWidth 4, brand, screen,
// inkSecondary, font, bodySize 32, labelSize 27.
import QtQuick
import "Theme.js" as Theme

Rectangle {
    id: menuItem
    property alias text: label.text
    property alias detail: second.text
    property string icon: ""
    property bool chevron: true
    property color tone: Theme.ink
    // The system's font scale, for screens that follow it.
    property real textScale: 1
    width: 560
    height: Math.max(104, column.implicitHeight + 24)
    color: Theme.paper
    activeFocusOnTab: true
    Accessible.role: Accessible.MenuItem
    Accessible.name: label.text
    Accessible.description: second.text
    Accessible.focusable: true

    Rectangle {
        visible: menuItem.activeFocus
        anchors.fill: parent
        anchors.margins: 2
        color: "transparent"
        radius: 14
        border.width: 4
        border.color: "#0B4F8A"
    }
    Rectangle {
        // A thin rule between rows.
        x: 32
        width: menuItem.width - 64
        height: 2
        anchors.bottom: parent.bottom
        color: "#F4F6F8"
    }
    Loader {
        // The badge is made only for a row with an icon.
        active: menuItem.icon !== ""
        x: 32
        anchors.verticalCenter: parent.verticalCenter
        sourceComponent: Rectangle {
            width: 56
            height: 56
            radius: 14
            color: Theme.brandTint
            Icon {
                anchors.centerIn: parent
                name: menuItem.icon
                size: 36
                color: Theme.brand
                glyphColor: Theme.brandTint
            }
        }
    }
    Column {
        id: column
        // Right of the badge (32 + 56 + 24) when there is one.
        x: menuItem.icon !== "" ? 112 : 32
        width: menuItem.width - x - (menuItem.chevron ? 80 : 32)
        anchors.verticalCenter: parent.verticalCenter
        Text {
            id: label
            width: parent.width
            color: menuItem.tone
            font.family: "Roboto"
            font.pixelSize: 32 * menuItem.textScale
            font.weight: Font.Medium
            wrapMode: Text.WordWrap
        }
        Text {
            id: second
            visible: text !== ""
            width: parent.width
            color: "#4A5561"
            font.family: "Roboto"
            font.pixelSize: 27 * menuItem.textScale
            wrapMode: Text.WordWrap
        }
    }
    Icon {
        visible: menuItem.chevron
        x: menuItem.width - 32 - size
        anchors.verticalCenter: parent.verticalCenter
        name: "chevron"
        size: 40
        color: "#4A5561"
    }
}
