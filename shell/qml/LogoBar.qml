// The landscape logo bar; the header links lie over its right end.
import QtQuick
import "Theme.js" as Theme

Rectangle {
    width: 1280
    height: 96
    color: Theme.brand
    Text {
        x: Theme.margin
        anchors.verticalCenter: parent.verticalCenter
        text: "Corvane"
        color: Theme.paper
        font.family: Theme.font
        font.pixelSize: Theme.titleSize
        font.weight: Font.Medium
    }
}
