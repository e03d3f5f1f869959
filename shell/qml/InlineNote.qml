// A note under a field: an icon and a short text, in the error colour by default. Hidden
// until a controller shows it. `textName` names the inner text for controllers that write
// the message themselves.
import QtQuick
import "Theme.js" as Theme

Item {
    id: note
    property alias text: message.text
    property alias textName: message.objectName
    property alias textFormat: message.textFormat
    // "error", "success" or "info"
    property string kind: "error"
    readonly property color tone: kind === "success" ? Theme.success
                                : kind === "info" ? Theme.brand : Theme.error
    visible: false
    width: 560
    height: Math.max(34, message.implicitHeight) + 12
    Accessible.role: Accessible.AlertMessage
    Accessible.name: message.text

    Loader {
        // The icon is made while the note is shown (most notes never are).
        active: note.visible
        y: 6 + Math.max(0, (message.lineHeight * message.font.pixelSize - 34) / 2)
        width: 34
        height: 34
        sourceComponent: Icon {
            name: note.kind === "success" ? "done" : note.kind === "info" ? "info" : "alert"
            size: 34
            color: note.tone
        }
    }
    Text {
        id: message
        x: 48
        y: 6
        width: note.width - x
        color: note.tone
        font.family: Theme.font
        font.pixelSize: Theme.noteSize
        font.weight: Font.Medium
        lineHeight: 1.2
        wrapMode: Text.WordWrap
    }
}
