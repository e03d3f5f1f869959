// A text field with its label above it; the field carries the instance name given in `name`.
import QtQuick
import "../../../shell/qml"
import "../../../shell/qml/Theme.js" as Theme

Column {
    id: block
    property alias label: caption.text
    property alias name: input.objectName
    property alias input: input
    property alias placeholder: input.placeholder
    property alias restrict: input.restrict
    property alias maximumLength: input.maximumLength
    property alias inputMethodHints: input.inputMethodHints
    // What the field is, for screen readers, when the label alone says too little.
    property string accessibleName: caption.text
    width: 560
    spacing: 8

    CvnText {
        id: caption
        lineHeight: 1.0
        width: block.width
        kind: "label"
        maximumLineCount: 2
        elide: Text.ElideRight
    }
    CvnTextField {
        id: input
        width: block.width
        label: block.accessibleName
    }
}
