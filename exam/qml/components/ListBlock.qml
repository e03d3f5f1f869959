// A selection list with its label above it; the list carries the instance name in `name`.
import QtQuick
import "../../../shell/qml"
import "../../../shell/qml/Theme.js" as Theme

Column {
    id: block
    property alias label: caption.text
    property alias name: list.objectName
    property alias list: list
    property alias text: list.text
    property alias placeholder: list.placeholder
    property string accessibleName: caption.text
    // A plain-words gloss under the list, for a question in the form's own terms.
    property alias hint: gloss.text
    // The list may be narrower than its label (a short yes/no answer under a long question).
    property real listWidth: width
    width: 560
    spacing: 8

    CvnText {
        id: caption
        lineHeight: 1.0
        width: block.width
        kind: "label"
        maximumLineCount: 3
        elide: Text.ElideRight
    }
    SelectionList {
        id: list
        width: block.listWidth
        label: block.accessibleName
        Accessible.description: gloss.text
    }
    CvnText {
        id: gloss
        visible: text !== ""
        width: block.width
        kind: "note"
        color: Theme.inkSecondary
    }
}
