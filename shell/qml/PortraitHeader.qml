// The portrait header: the app name and the menu icon on the brand colour.
import QtQuick
import "Theme.js" as Theme

Rectangle {
    width: 720
    height: 112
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
    Item {
        objectName: "mobile_menu_icon_mc"
        width: 96; height: 96
        x: parent.width - width - 16
        anchors.verticalCenter: parent.verticalCenter
        Accessible.role: Accessible.Button
        Accessible.name: "Menu"
        Column {
            anchors.centerIn: parent
            spacing: 9
            Repeater {
                model: 3
                Rectangle { width: 48; height: 6; radius: 3; color: Theme.paper }
            }
        }
    }
}
