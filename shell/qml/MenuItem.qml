// A menu row: an icon, a label (and an optional second line) and a chevron; the whole row
// is the target.
import QtQuick
import "Theme.js" as Theme

Rectangle {
    id: item
    property alias text: label.text
    property alias detail: second.text
    property string icon: ""
    property bool chevron: true
    property color tone: Theme.ink
    width: 560
    height: Math.max(Theme.rowHeight, column.implicitHeight + 24)
    color: Theme.paper
    activeFocusOnTab: true
    Accessible.role: Accessible.MenuItem
    Accessible.name: label.text
    Accessible.description: second.text
    Accessible.focusable: true

    Rectangle {
        visible: item.activeFocus
        anchors.fill: parent
        anchors.margins: 2
        color: "transparent"
        radius: Theme.radius
        border.width: Theme.focusWidth
        border.color: Theme.brand
    }
    Rectangle {
        // A thin rule between rows.
        x: 32
        width: item.width - 64
        height: 2
        anchors.bottom: parent.bottom
        color: Theme.screen
    }
    Rectangle {
        id: badge
        visible: item.icon !== ""
        x: 32
        anchors.verticalCenter: parent.verticalCenter
        width: 56
        height: 56
        radius: 14
        color: Theme.brandTint
        Icon {
            anchors.centerIn: parent
            name: item.icon
            size: 36
            color: Theme.brand
            glyphColor: Theme.brandTint
        }
    }
    Column {
        id: column
        x: item.icon !== "" ? badge.x + badge.width + 24 : 32
        width: item.width - x - (item.chevron ? 80 : 32)
        anchors.verticalCenter: parent.verticalCenter
        Text {
            id: label
            width: parent.width
            color: item.tone
            font.family: Theme.font
            font.pixelSize: Theme.bodySize
            font.weight: Font.Medium
            wrapMode: Text.WordWrap
        }
        Text {
            id: second
            visible: text !== ""
            width: parent.width
            color: Theme.inkSecondary
            font.family: Theme.font
            font.pixelSize: Theme.labelSize
            wrapMode: Text.WordWrap
        }
    }
    Icon {
        visible: item.chevron
        x: item.width - 32 - size
        anchors.verticalCenter: parent.verticalCenter
        name: "chevron"
        size: 40
        color: Theme.inkSecondary
    }
}
