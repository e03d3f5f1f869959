// The header links of the landscape logo bar, designed over the full bar (1280 wide) so
// that scaling it like the bar puts each link in place. Every link is as wide as the
// dashboard link; login and dashboard share the right end, register sits left of login,
// about left of register, sign-out left of dashboard. A link has two looks: 1 a link, 2 the
// page on screen ("you are here": a white pill with the label in the brand colour).
import QtQuick
import "Theme.js" as Theme

Item {
    id: links
    readonly property real linkWidth: 200
    width: 1280
    height: Theme.logoBarHeight

    component HeaderLink: Item {
        id: link
        property alias text: label.text
        property bool outlined: false
        property int look: 1
        readonly property bool current: look === 2
        width: links.linkWidth
        height: links.height
        activeFocusOnTab: true
        Accessible.role: Accessible.Link
        Accessible.name: current ? label.text + ", current page" : label.text
        Accessible.focusable: true
        // The link may be taller than the bar (its touch target reaches below a bar drawn
        // lower than a target): what it shows is centred on the bar.
        RoundedBox {
            // Register stands out as a white outlined pill, the current page as a white
            // filled one; focus shows a solid ring.
            visible: link.outlined || link.current || link.activeFocus
            anchors.horizontalCenter: parent.horizontalCenter
            y: (links.height - height) / 2
            width: Math.min(parent.width - 16, label.implicitWidth + 44)
            height: Math.min(links.height - 16, 56)
            radius: height / 2
            color: link.current ? Theme.paper : "transparent"
            border.width: link.activeFocus ? 4 : 2
            border.color: link.activeFocus ? Theme.accentFill : Theme.paper
        }
        Text {
            id: label
            anchors.horizontalCenter: parent.horizontalCenter
            y: (links.height - height) / 2
            color: link.current ? Theme.brand : Theme.paper
            font.family: Theme.font
            font.pixelSize: Theme.bodySize
            font.weight: Font.Medium
        }
    }
    HeaderLink { objectName: "about_mc"; text: "About"; x: links.width - 3 * links.linkWidth }
    HeaderLink { objectName: "register_mc"; text: "Register"; outlined: true
                 x: links.width - 2 * links.linkWidth }
    HeaderLink { objectName: "login_mc"; text: "Sign in"; x: links.width - links.linkWidth }
    HeaderLink { objectName: "signout_mc"; text: "Sign out"; visible: false
                 x: links.width - 2 * links.linkWidth }
    HeaderLink { objectName: "dashboard_mc"; text: "Dashboard"; visible: false
                 x: links.width - links.linkWidth }
}
