// The busy indicator: a spinning arc on a white rounded square, with a word under it.
import QtQuick
import "Theme.js" as Theme

RoundedBox {
    id: box
    width: 200
    height: 200
    radius: Theme.radius * 2
    color: Theme.paper
    Accessible.role: Accessible.Animation
    Accessible.name: "Working, please wait"

    Item {
        id: spinner
        x: (box.width - width) / 2
        y: 36
        width: 96
        height: 96
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: "transparent"
            border.width: 12
            border.color: Theme.brandTint
        }
        Repeater {
            // A quarter arc of dots that fade behind the leading one.
            model: 6
            Rectangle {
                readonly property real angle: -index * 0.32
                width: 14
                height: 14
                radius: 7
                x: spinner.width / 2 + (spinner.width / 2 - 6) * Math.sin(angle) - 7
                y: spinner.height / 2 - (spinner.height / 2 - 6) * Math.cos(angle) - 7
                color: Theme.brand
                opacity: 1 - index * 0.14
            }
        }
        RotationAnimation on rotation {
            from: 0
            to: 360
            duration: 1000
            loops: Animation.Infinite
            running: box.visible
        }
    }
    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        y: spinner.y + spinner.height + 16
        text: "Working..."
        color: Theme.inkSecondary
        font.family: Theme.font
        font.pixelSize: 26
    }
}
