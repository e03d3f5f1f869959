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
    height: Math.max(icon.height, message.implicitHeight) + 12
    Accessible.role: Accessible.AlertMessage
    Accessible.name: message.text

    Icon {
        id: icon
        y: 6 + Math.max(0, (message.lineHeight * message.font.pixelSize - size) / 2)
        name: note.kind === "success" ? "done" : note.kind === "info" ? "info" : "alert"
        size: 34
        color: note.tone
    }
    Text {
        id: message
        x: icon.width + 14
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
