// A list of short points, each after a brand-coloured dot.
import QtQuick
import "Theme.js" as Theme

Column {
    id: list
    property var items: []
    width: 560
    spacing: 12
    Repeater {
        model: list.items
        Item {
            width: list.width
            height: point.height
            Rectangle {
                y: point.font.pixelSize * 0.45
                width: 12
                height: 12
                radius: 6
                color: Theme.brand
            }
            CvnText {
                id: point
                x: 32
                width: list.width - x
                text: modelData
            }
        }
    }
}
