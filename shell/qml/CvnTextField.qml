// A one-line text field. The TextInput itself carries the instance name, so its text, focus
// and key events are the control's own; the box, the focus ring and the hint lie behind it.
import QtQuick
import "Theme.js" as Theme

TextInput {
    id: input
    // The accessible name, and what the label above the field says.
    property string label
    // A hint while the field is empty: lighter and italic, so it never reads as an answer.
    property string placeholder
    // The characters allowed, as the inside of a character class ("0-9", "A-Za-z '\\-");
    // empty allows everything. A layout's own `validator` takes precedence.
    property string restrict: ""
    // Marks the box in the error colour (the layout leaves this false; a note says why).
    property bool invalid: false

    width: 560
    // Theme constants written out (a binding to each costs at creation): targetHeight,
    // ink, brand, paper, font, bodySize, radius, placeholder.
    height: 96
    leftPadding: 24
    rightPadding: 24
    verticalAlignment: TextInput.AlignVCenter
    color: "#1B1F24"
    selectionColor: "#0B4F8A"
    selectedTextColor: "#FFFFFF"
    font.family: "Roboto"
    font.pixelSize: 32
    clip: true
    selectByMouse: true
    activeFocusOnTab: true
    validator: restrict.length > 0 ? restriction : null
    Accessible.role: Accessible.EditableText
    Accessible.name: label
    Accessible.description: placeholder
    Accessible.focusable: true

    RegularExpressionValidator {
        id: restriction
        regularExpression: new RegExp("^[" + input.restrict + "]*$")
    }
    RoundedBox {
        z: -1
        anchors.fill: parent
        radius: 14
        color: "#FFFFFF"
        border.width: input.activeFocus ? Theme.focusWidth : Theme.borderWidth
        border.color: input.invalid ? Theme.error
                    : input.activeFocus ? Theme.brand : Theme.borderStrong
        // The focus ring: a tinted band inside the brand border.
        Rectangle {
            visible: input.activeFocus
            anchors.fill: parent
            anchors.margins: Theme.focusWidth
            radius: Theme.radius - Theme.focusWidth
            color: "transparent"
            border.width: 4
            border.color: Theme.brandTint
        }
    }
    Text {
        visible: input.text.length === 0 && input.placeholder !== ""
        x: input.leftPadding
        width: input.width - input.leftPadding - input.rightPadding
        anchors.verticalCenter: parent.verticalCenter
        text: input.placeholder
        // Theme: placeholder, font, bodySize (the field's spacing is the typed text's).
        color: "#6A7480"
        font.family: "Roboto"
        font.pixelSize: input.font.pixelSize
        font.italic: true
        elide: Text.ElideRight
    }
}
