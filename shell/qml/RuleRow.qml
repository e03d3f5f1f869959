// One row of a checklist: look 1 unmet (grey open circle), look 2 met (green tick).
import QtQuick
import "Theme.js" as Theme

Item {
    id: row
    property int look: 1
    property alias text: label.text
    width: 560
    height: Math.max(44, label.implicitHeight + 8)
    // Read out as a line of the list with its state, not as a control to operate.
    Accessible.role: Accessible.ListItem
    Accessible.name: label.text + (look === 2 ? ", met" : ", not met yet")

    Icon {
        id: mark
        anchors.verticalCenter: parent.verticalCenter
        size: 36
        name: row.look === 2 ? "done" : "circle"
        color: row.look === 2 ? Theme.success : Theme.borderStrong
    }
    Text {
        id: label
        x: 52
        width: row.width - x
        anchors.verticalCenter: parent.verticalCenter
        color: row.look === 2 ? Theme.success : Theme.inkSecondary
        // Theme: font, noteSize.
        font.family: "Roboto"
        font.pixelSize: 27
        font.weight: row.look === 2 ? Font.Medium : Font.Normal
        wrapMode: Text.WordWrap
    }
}
