// A small icon drawn from rounded bars, so the app needs no image files. Shapes with a
// filled disc ("alert", "info", "done") draw their glyph in `glyphColor` on it.
import QtQuick
import "Theme.js" as Theme

Item {
    id: icon
    property string name: "tick"
    property color color: Theme.ink
    property color glyphColor: Theme.paper
    property real size: 48
    property real weight: Math.max(3, size / 8)
    width: size
    height: size

    readonly property bool disc: name === "alert" || name === "info" || name === "done"
    readonly property bool ring: name === "circle"

    // Each segment: [x1, y1, x2, y2] as fractions of the side.
    function segments(n) {
        switch (n) {
        case "tick": return [[0.18, 0.54, 0.40, 0.76], [0.40, 0.76, 0.84, 0.28]]
        case "done": return [[0.28, 0.52, 0.44, 0.68], [0.44, 0.68, 0.74, 0.36]]
        case "chevron": return [[0.38, 0.20, 0.66, 0.50], [0.66, 0.50, 0.38, 0.80]]
        case "back": return [[0.62, 0.20, 0.34, 0.50], [0.34, 0.50, 0.62, 0.80]]
        case "down": return [[0.20, 0.38, 0.50, 0.66], [0.50, 0.66, 0.80, 0.38]]
        case "close": return [[0.22, 0.22, 0.78, 0.78], [0.78, 0.22, 0.22, 0.78]]
        case "menu": return [[0.14, 0.25, 0.86, 0.25], [0.14, 0.50, 0.86, 0.50],
                             [0.14, 0.75, 0.86, 0.75]]
        case "alert": return [[0.50, 0.26, 0.50, 0.56]]
        case "info": return [[0.50, 0.46, 0.50, 0.74]]
        case "plus": return [[0.20, 0.50, 0.80, 0.50], [0.50, 0.20, 0.50, 0.80]]
        default: return []
        }
    }

    Rectangle {
        visible: icon.disc || icon.ring
        anchors.fill: parent
        radius: width / 2
        color: icon.disc ? icon.color : "transparent"
        border.width: icon.ring ? icon.weight * 0.75 : 0
        border.color: icon.color
    }
    // The dot of "!" and "i".
    Rectangle {
        visible: icon.name === "alert" || icon.name === "info"
        width: icon.weight * 1.1
        height: width
        radius: width / 2
        color: icon.glyphColor
        x: (icon.size - width) / 2
        y: icon.size * (icon.name === "alert" ? 0.72 : 0.28) - height / 2
    }
    Repeater {
        model: icon.segments(icon.name)
        Rectangle {
            readonly property real x1: modelData[0] * icon.size
            readonly property real y1: modelData[1] * icon.size
            readonly property real dx: (modelData[2] - modelData[0]) * icon.size
            readonly property real dy: (modelData[3] - modelData[1]) * icon.size
            readonly property real w: (icon.disc ? 0.85 : 1) * icon.weight
            // A bar from (x1, y1) to (x2, y2) with round ends that overlap at the joints.
            x: x1 - w / 2
            y: y1 - w / 2
            width: Math.sqrt(dx * dx + dy * dy) + w
            height: w
            radius: w / 2
            transformOrigin: Item.TopLeft
            transform: Rotation {
                origin.x: w / 2
                origin.y: w / 2
                angle: Math.atan2(dy, dx) * 180 / Math.PI
            }
            color: icon.disc ? icon.glyphColor : icon.color
            antialiasing: true
        }
    }
}
