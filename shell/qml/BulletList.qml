// A list of short points, each after a brand-coloured dot.
import QtQuick
import "Theme.js" as Theme

Column {
    id: list
    property var items: []
    // The system's font scale, for screens that follow it.
    property real textScale: 1
    width: 560
    spacing: 12 * textScale
    Repeater {
        model: list.items
        Item {
            width: list.width
            height: point.height
            Rectangle {
                y: point.font.pixelSize * 0.45
                width: 12 * list.textScale
                height: width
                radius: width / 2
                color: Theme.brand
            }
            CvnText {
                id: point
                x: 32 * list.textScale
                width: list.width - x
                textScale: list.textScale
                text: modelData
            }
        }
    }
}
