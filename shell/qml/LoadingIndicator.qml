// The busy indicator: a spinner on a white rounded square.
import QtQuick
import "Theme.js" as Theme

Rectangle {
    width: 200
    height: 200
    radius: Theme.radius * 2
    color: Theme.paper
    Accessible.role: Accessible.Animation
    Accessible.name: "Working"

    Rectangle {
        id: spinner
        anchors.centerIn: parent
        width: 110
        height: 110
        radius: 55
        color: "transparent"
        border.width: 14
        border.color: Theme.border
        Rectangle {
            width: 28; height: 28; radius: 14
            x: parent.width / 2 - 14; y: 0
            color: Theme.brand
        }
        RotationAnimation on rotation {
            from: 0; to: 360; duration: 1000; loops: Animation.Infinite
            running: spinner.visible
        }
    }
}
