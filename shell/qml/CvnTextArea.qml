// A multi-line text field. The TextEdit itself carries the instance name; the box, the
// focus ring and the hint lie behind it.
import QtQuick
import "Theme.js" as Theme

TextEdit {
    id: edit
    property string label
    property string placeholder
    property bool invalid: false

    width: 560
    height: 240
    padding: 24
    color: Theme.ink
    selectionColor: Theme.brand
    selectedTextColor: Theme.paper
    font.family: Theme.font
    font.pixelSize: Theme.bodySize
    wrapMode: TextEdit.Wrap
    clip: true
    selectByMouse: true
    activeFocusOnTab: true
    Accessible.role: Accessible.EditableText
    Accessible.name: label
    Accessible.description: placeholder
    Accessible.multiLine: true
    Accessible.focusable: true

    RoundedBox {
        z: -1
        anchors.fill: parent
        radius: Theme.radius
        color: Theme.paper
        border.width: edit.activeFocus ? Theme.focusWidth : Theme.borderWidth
        border.color: edit.invalid ? Theme.error
                    : edit.activeFocus ? Theme.brand : Theme.borderStrong
        Rectangle {
            visible: edit.activeFocus
            anchors.fill: parent
            anchors.margins: Theme.focusWidth
            radius: Theme.radius - Theme.focusWidth
            color: "transparent"
            border.width: 4
            border.color: Theme.brandTint
        }
    }
    Text {
        visible: edit.text.length === 0 && edit.placeholder !== ""
        x: edit.leftPadding
        y: edit.topPadding
        width: edit.width - edit.leftPadding - edit.rightPadding
        text: edit.placeholder
        color: Theme.placeholder
        font.family: edit.font.family
        font.pixelSize: edit.font.pixelSize
        font.italic: true
        wrapMode: Text.WordWrap
    }
}
