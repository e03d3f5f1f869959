// The session warning box with its countdown; a tap on it keeps the session.
import QtQuick
import "Theme.js" as Theme

Rectangle {
    width: 640
    height: 300
    radius: Theme.radius
    color: Theme.paper
    border.color: Theme.accentFill
    border.width: 4
    Accessible.role: Accessible.Button
    Accessible.name: "Stay signed in"

    Column {
        anchors.centerIn: parent
        spacing: Theme.gap
        CvnText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Still there? Tap to stay signed in."
            font.weight: Font.Medium
        }
        CvnText {
            objectName: "timeout_txt"
            anchors.horizontalCenter: parent.horizontalCenter
            color: Theme.accentText
            font.pixelSize: Theme.headingSize
        }
    }
}
