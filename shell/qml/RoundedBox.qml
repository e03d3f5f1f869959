// A Rectangle with rounded corners drawn without seams at any scale. The software renderer
// paints a rounded Rectangle in pieces: the corners from a cached pixmap, the edges and the
// middle as filled rectangles. Under the fractional scale of a layout the two round their
// edges differently, so a one-pixel column of whatever lies behind shows where a left (or
// right) corner meets the top and bottom edges. A plain band across the middle, as wide as
// the box less its corners plus a little, covers that column: border-coloured, with the
// fill inside it, so the box looks as it would if it were one piece. (A box with no fill
// of its own has nothing there to mend.)
import QtQuick

Rectangle {
    id: box
    // No border unless the box asks for one (a Rectangle's pen reads 1 wide even when unset).
    border.width: 0
    Rectangle {
        // Its edges lie on the box's own straight edges, which both pieces round alike.
        visible: box.radius > 4 && box.width > 2 * box.radius && box.color.a === 1
        x: box.radius - 3
        width: box.width - 2 * box.radius + 6
        height: box.height
        color: box.border.width > 0 ? box.border.color : box.color
        Rectangle {
            visible: box.border.width > 0
            y: box.border.width
            width: parent.width
            height: box.height - 2 * box.border.width
            color: box.color
        }
    }
}
