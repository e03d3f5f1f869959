// A button with numbered looks. Each look shows one style from `lookStyles` (default:
// 1 primary filled, 2 secondary outlined, 3 chosen, 4 plain); a controller switches looks
// through the control's `look`. The label may change with the look (`lookTexts`).
import QtQuick
import "Theme.js" as Theme

RoundedBox {
    id: button
    property string text
    property int look: 1
    property var lookStyles: ["primary", "secondary", "chosen", "plain"]
    property var lookTexts: []
    // An Icon name drawn before the label ("" for none); "chosen" shows a tick by default.
    property string icon: ""
    property string accessibleName: label.text
    property alias font: label.font
    property alias label: label

    readonly property string style: look >= 1 && look <= lookStyles.length
                                    ? lookStyles[look - 1] : "primary"
    readonly property bool filled: style === "primary" || style === "chosen"
    readonly property string shownIcon: icon !== "" ? icon : (style === "chosen" ? "tick" : "")

    width: 400
    // Constants are written out rather than bound to Theme.js: every binding costs at
    // creation, and there are a couple of hundred buttons (Theme: targetHeight, radius).
    height: 96
    radius: 14
    color: filled ? Theme.brand : style === "quiet" ? "transparent" : Theme.paper
    // A filled look draws no border: its fill is its edge.
    border.width: style === "quiet" || filled ? 0 : style === "plain" ? Theme.borderWidth : 3
    border.color: style === "plain" ? Theme.borderStrong
                : style === "danger" ? Theme.error : Theme.brand
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: accessibleName
    Accessible.focusable: true
    Accessible.checkable: style === "chosen" || style === "plain"
    Accessible.checked: style === "chosen"

    Rectangle {
        // The keyboard focus ring, just outside the button (Theme: focusWidth, accentText).
        visible: button.activeFocus
        anchors.fill: parent
        anchors.margins: -8
        radius: button.radius + 6
        color: "transparent"
        border.width: 4
        border.color: "#B35C00"
    }
    Row {
        anchors.centerIn: parent
        spacing: 14
        Loader {
            // Made only for a look that shows an icon: most buttons have none.
            active: button.shownIcon !== ""
            visible: active
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: Icon {
                name: button.shownIcon
                size: 40
                color: label.color
                glyphColor: button.filled ? Theme.brand : Theme.paper
            }
        }
        Text {
            id: label
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, button.width - 40
                            - (button.shownIcon !== "" ? 54 : 0))
            horizontalAlignment: Text.AlignHCenter
            text: button.lookTexts.length >= button.look && button.look >= 1
                  ? button.lookTexts[button.look - 1] : button.text
            color: button.filled ? Theme.paper
                 : button.style === "plain" ? Theme.ink
                 : button.style === "danger" ? Theme.error : Theme.brand
            // Theme: font, bodySize.
            font.family: "Roboto"
            font.pixelSize: 32
            font.weight: Font.Medium
            font.underline: button.style === "quiet"
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            elide: Text.ElideRight
            lineHeight: 1.05
        }
    }
}
