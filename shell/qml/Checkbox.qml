// A two-look checkbox: look 1 unchecked (an empty box), look 2 checked (a filled box with a
// tick). The whole control, label included, is the tap target; the controller toggles it.
import QtQuick
import "Theme.js" as Theme

Item {
    id: box
    property int look: 1
    // An optional label drawn right of the box (and its accessible name).
    property string text
    property string accessibleName: text
    // Marks the box in the error colour (a note beside it says why).
    property bool invalid: false

    readonly property bool checked: look === 2
    width: text.length > 0 ? square.width + 20 + label.implicitWidth : Theme.targetHeight
    height: Math.max(Theme.targetHeight, label.implicitHeight)
    activeFocusOnTab: true
    Accessible.role: Accessible.CheckBox
    Accessible.name: accessibleName
    Accessible.checkable: true
    Accessible.checked: checked
    Accessible.focusable: true

    RoundedBox {
        id: square
        width: 56
        height: 56
        x: box.text.length > 0 ? 0 : (box.width - width) / 2
        anchors.verticalCenter: parent.verticalCenter
        radius: 10
        color: box.checked ? Theme.brand : Theme.paper
        border.width: box.checked ? 0 : 3
        border.color: box.invalid ? Theme.error : Theme.borderStrong
        Loader {
            // The tick is made while the box is checked.
            active: box.checked
            anchors.centerIn: parent
            sourceComponent: Icon {
                name: "tick"
                size: 44
                color: Theme.paper
            }
        }
    }
    Rectangle {
        // The keyboard focus ring, just outside the box.
        visible: box.activeFocus
        anchors.fill: square
        anchors.margins: -8
        radius: square.radius + 6
        color: "transparent"
        // Theme: focusWidth, accentText.
        border.width: 4
        border.color: "#B35C00"
    }
    CvnText {
        id: label
        visible: box.text.length > 0
        x: square.width + 20
        width: Math.max(0, box.width - x)
        anchors.verticalCenter: parent.verticalCenter
        text: box.text
    }
}
