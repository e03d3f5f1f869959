// The header links of the landscape logo bar.
import QtQuick
import "Theme.js" as Theme

Row {
    height: 96
    spacing: 8
    component HeaderLink: Item {
        property alias text: label.text
        width: label.implicitWidth + 40
        height: 96
        Accessible.role: Accessible.Link
        Accessible.name: label.text
        Text {
            id: label
            anchors.centerIn: parent
            color: Theme.paper
            font.family: Theme.font
            font.pixelSize: Theme.bodySize
        }
    }
    HeaderLink { objectName: "login_mc"; text: "Sign in" }
    HeaderLink { objectName: "register_mc"; text: "Register" }
    HeaderLink { objectName: "about_mc"; text: "About" }
    HeaderLink { objectName: "dashboard_mc"; text: "Dashboard"; visible: false }
    HeaderLink { objectName: "signout_mc"; text: "Sign out"; visible: false }
}
