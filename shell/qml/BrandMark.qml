// The app's mark and name, white on the brand colour (both headers).
import QtQuick
import "Theme.js" as Theme

Row {
    property real markSize: 48
    property real nameSize: 38
    spacing: markSize * 0.3
    Accessible.role: Accessible.StaticText
    Accessible.name: "Corvane"
    RoundedBox {
        anchors.verticalCenter: parent.verticalCenter
        width: parent.markSize
        height: width
        radius: width * 0.24
        color: Theme.paper
        Icon {
            anchors.centerIn: parent
            name: "tick"
            size: parent.width * 0.72
            color: Theme.brand
        }
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: "Corvane"
        color: Theme.paper
        font.family: Theme.font
        font.pixelSize: parent.nameSize
        font.weight: Font.Medium
    }
}
