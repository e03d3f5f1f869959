// Your account is locked: why, what happens next, and the one way on. Placed under the
// header at the full screen width; the card sits on the dim that covers the sign-in view.
import QtQuick
import "../../shell/qml"
import "../../shell/qml/Theme.js" as Theme

Item {
    id: layout
    property bool portraitLayout: false
    readonly property bool wide: !portraitLayout
    width: portraitLayout ? 720 : 1280
    height: portraitLayout ? 1000 : 640

    Card {
        id: card
        x: layout.wide ? (layout.width - width) / 2 : Theme.margin
        y: layout.wide ? (layout.height - height) / 2 : 56
        width: layout.wide ? 900 : layout.width - 2 * Theme.margin
        height: content.height + 2 * 48
        radius: Theme.radius * 1.5
        Column {
            id: content
            x: 48
            y: 48
            width: card.width - 96
            spacing: Theme.gap
            RoundedBox {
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
            CvnText { width: parent.width; kind: "title"; text: "Your account is locked" }
            CvnText {
                width: parent.width
                text: "To keep your information safe, we locked your account after too many tries to sign in."
            }
            CvnText {
                width: parent.width
                kind: "secondary"
                text: "To unlock it, we will e-mail you a code. Then we ask two of your security questions."
            }
            CvnButton {
                objectName: "reactivate_mc"
                width: layout.wide ? 420 : parent.width
                text: "Unlock my account"
                accessibleName: "Unlock my account: send me a code"
            }
        }
    }
}
