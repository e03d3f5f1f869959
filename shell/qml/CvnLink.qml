// A text link: brand colour, underlined, on a 48 dp target.
import QtQuick
import "Theme.js" as Theme

Item {
    id: link
    property alias text: label.text
    property alias font: label.font
    property string accessibleName: label.text
    // "left", "center" or "right": where the words sit in the target.
    property string align: "left"
    // The width that holds the words on one line.
    readonly property real naturalWidth: label.implicitWidth + 8
    width: naturalWidth
    // Theme constants written out (a binding to each costs at creation): targetHeight,
    // radius, focusWidth, brand, font, bodySize. Words that do not fit the width wrap, and
    // the target grows to hold them.
    height: Math.max(96, label.implicitHeight + 16)
    activeFocusOnTab: true
    Accessible.role: Accessible.Link
    Accessible.name: accessibleName
    Accessible.focusable: true

    Rectangle {
        // The keyboard focus ring.
        visible: link.activeFocus
        anchors.fill: parent
        radius: 14
        color: "transparent"
        border.width: 4
        border.color: "#0B4F8A"
    }
    Text {
        id: label
        anchors.verticalCenter: parent.verticalCenter
        x: link.align === "center" ? (link.width - width) / 2
         : link.align === "right" ? link.width - width - 4 : 4
        width: Math.min(implicitWidth, link.width - 8)
        color: "#0B4F8A"
        font.family: "Roboto"
        font.pixelSize: 32
        font.weight: Font.Medium
        font.underline: true
        wrapMode: Text.Wrap
    }
}
