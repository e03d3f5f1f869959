// A text field: the input itself carries the instance name, so its text, focus and key
// events are the control's own. The box is drawn behind it.
import QtQuick
import "Theme.js" as Theme

TextInput {
    id: input
    property string label
    width: 560
    height: Theme.targetHeight
    leftPadding: 20
    rightPadding: 20
    verticalAlignment: TextInput.AlignVCenter
    color: Theme.ink
    font.family: Theme.font
    font.pixelSize: Theme.bodySize
    clip: true
    Accessible.role: Accessible.EditableText
    Accessible.name: label

    Rectangle {
        z: -1
        anchors.fill: parent
        radius: Theme.radius
        color: Theme.paper
        border.width: input.activeFocus ? 4 : 2
        border.color: input.activeFocus ? Theme.brand : Theme.border
    }
}
