// The blank field a signature is drawn on: white, with a light line to sign on. It is drawn
// into the saved signature image with the strokes, so it carries nothing else.
import QtQuick
import "../../../shell/qml/Theme.js" as Theme

Rectangle {
    width: 1040
    height: 260
    color: Theme.paper

    Rectangle {
        x: 48
        y: parent.height * 0.72
        width: parent.width - 96
        height: 3
        color: Theme.border
    }
}
