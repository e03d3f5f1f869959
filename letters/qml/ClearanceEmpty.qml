// What the clearance letters list shows when it has no letter to list: a mark and one
// sentence (`empty_txt`), set by the controller. Scaled to the screen width like a row.
import QtQuick
import "../../shell/qml"
import "../../shell/qml/Theme.js" as Theme

Item {
    id: note
    property bool portraitLayout: false
    width: portraitLayout ? 720 : 1280
    height: Math.max(mark.height, sentence.height) + 2 * Theme.margin
    Accessible.role: Accessible.StaticText
    Accessible.name: sentence.text

    Icon {
        id: mark
        x: Theme.margin
        y: Theme.margin
        name: "info"
        size: 52
        color: Theme.brand
    }
    CvnText {
        id: sentence
        objectName: "empty_txt"
        x: mark.x + mark.width + Theme.gap
        y: Theme.margin + (mark.height - Math.min(height, mark.height)) / 2
        width: note.width - x - Theme.margin - 24
        kind: "secondary"
    }
}
