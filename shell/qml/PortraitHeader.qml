// The portrait header: the app's mark and name and the menu icon, on the brand colour.
import QtQuick
import "Theme.js" as Theme

Rectangle {
    width: 720
    height: Theme.headerHeight
    color: Theme.brand

    BrandMark {
        x: Theme.margin
        anchors.verticalCenter: parent.verticalCenter
    }
    Item {
        objectName: "mobile_menu_icon_mc"
        width: 96
        height: 96
        x: parent.width - width - 16
        anchors.verticalCenter: parent.verticalCenter
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: "Open the menu"
        Accessible.focusable: true
        Icon {
            anchors.centerIn: parent
            name: "menu"
            size: 56
            weight: 6
            color: Theme.paper
        }
    }
}
