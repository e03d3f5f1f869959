// A small icon drawn from rounded bars, so the app needs no image files. Shapes with a
// filled disc ("alert", "info", "done") draw their glyph in `glyphColor` on it.
//
// There are hundreds of icons on the layouts, so the parts are fixed (a disc or ring and
// three bars) and draw() sets their geometry once when the icon is complete and again
// when the name, size, weight or a colour changes, or when it is shown after being hidden:
// no bindings and no delegates per part.
import QtQuick

Item {
    id: icon
    property string name: "tick"
    // Theme's ink and paper, written out (a binding to each would cost on every icon).
    property color color: "#1B1F24"
    property color glyphColor: "#FFFFFF"
    property real size: 48
    property real weight: Math.max(3, size / 8)
    width: size
    height: size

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

    property bool complete_: false
    function draw() {
        // A hidden icon (or one in a hidden panel) is drawn when it is shown.
        if (!complete_ || !visible)
            return
        const n = name
        const s = size
        const disc = n === "alert" || n === "info" || n === "done"
        const ring = n === "circle"
        face.visible = disc || ring
        if (disc || ring) {
            face.width = s
            face.height = s
            face.radius = s / 2
            face.color = disc ? icon.color : "transparent"
            face.border.width = ring ? weight * 0.75 : 0
            face.border.color = icon.color
        }
        const bars = [bar0, bar1, bar2]
        // Only "menu" uses the third bar, and lays it flat: it needs no turn.
        const turns = [turn0, turn1, null]
        let used = 0
        if (n === "alert" || n === "info") {
            // The dot of "!" and "i", under the glyph's bar.
            const d = weight * 1.1
            bar0.x = (s - d) / 2
            bar0.y = s * (n === "alert" ? 0.72 : 0.28) - d / 2
            bar0.width = d
            bar0.height = d
            bar0.radius = d / 2
            bar0.color = glyphColor
            turn0.angle = 0
            turn0.origin.x = 0
            turn0.origin.y = 0
            bar0.visible = true
            used = 1
        }
        const list = segments(n)
        const w = (disc ? 0.85 : 1) * weight
        for (let i = 0; i < list.length; ++i, ++used) {
            // A bar from (x1, y1) to (x2, y2) with round ends that overlap at the joints.
            const seg = list[i]
            const bar = bars[used]
            const dx = (seg[2] - seg[0]) * s
            const dy = (seg[3] - seg[1]) * s
            bar.x = seg[0] * s - w / 2
            bar.y = seg[1] * s - w / 2
            bar.width = Math.sqrt(dx * dx + dy * dy) + w
            bar.height = w
            bar.radius = w / 2
            bar.color = disc ? glyphColor : icon.color
            const turn = turns[used]
            if (turn) {
                turn.origin.x = w / 2
                turn.origin.y = w / 2
                turn.angle = Math.atan2(dy, dx) * 180 / Math.PI
            }
            bar.visible = true
        }
        for (; used < 3; ++used)
            bars[used].visible = false
    }
    Component.onCompleted: { complete_ = true; draw() }
    onNameChanged: draw()
    onSizeChanged: draw()
    onWeightChanged: draw()
    onColorChanged: draw()
    onGlyphColorChanged: draw()
    onVisibleChanged: draw()

    Rectangle { id: face; visible: false }
    Rectangle {
        id: bar0
        visible: false
        antialiasing: true
        transform: Rotation { id: turn0 }
    }
    Rectangle {
        id: bar1
        visible: false
        antialiasing: true
        transform: Rotation { id: turn1 }
    }
    Rectangle {
        id: bar2
        visible: false
        antialiasing: true
    }
}
