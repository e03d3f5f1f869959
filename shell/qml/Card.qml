// A white panel with a thin border and rounded corners; content is placed by the layout.
import QtQuick
import "Theme.js" as Theme

RoundedBox {
    property real padding: 32
    width: 560
    height: 400
    radius: Theme.radius
    color: Theme.paper
    border.width: Theme.borderWidth
    border.color: Theme.border
}
