// The session warning with its countdown. The whole box is the tap target that keeps the
// session; it is designed so that the manager's fit gives it the screens' text size.
import QtQuick
import "Theme.js" as Theme

RoundedBox {
    id: box
    width: 576
    height: 550
    radius: Theme.radius * 1.5
    color: Theme.paper
    border.color: Theme.accentFill
    border.width: 6
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: "Stay signed in"
    Accessible.description: "Your session: " + countdown.text
    Accessible.focusable: true

    Column {
        anchors.centerIn: parent
        width: box.width - 2 * Theme.margin
        spacing: Theme.gap
        RoundedBox {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 96
            height: 96
            radius: 48
            color: Theme.accentTint
            Icon {
                anchors.centerIn: parent
                name: "alert"
                size: 64
                color: Theme.accentText
            }
        }
        CvnText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            kind: "heading"
            text: "Your session is about to end"
        }
        CvnText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            kind: "secondary"
            text: "For your privacy, you will be signed out when your session expires."
        }
        CvnText {
            id: countdown
            objectName: "timeout_txt"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            color: Theme.accentText
            font.pixelSize: Theme.headingSize
            font.weight: Font.Medium
        }
        RoundedBox {
            anchors.horizontalCenter: parent.horizontalCenter
            width: parent.width
            height: Theme.targetHeight
            radius: Theme.radius
            color: Theme.brand
            Text {
                anchors.centerIn: parent
                text: "Tap to stay signed in"
                color: Theme.paper
                font.family: Theme.font
                font.pixelSize: Theme.bodySize
                font.weight: Font.Medium
            }
        }
    }
}
