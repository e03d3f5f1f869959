// A vertically scrolling pane: put the content inside and set contentHeight. A thin
// indicator at the right shows where the view is and that there is more.
import QtQuick
import "Theme.js" as Theme

Flickable {
    id: pane
    width: 560
    height: 400
    clip: true
    contentWidth: width
    flickableDirection: Flickable.VerticalFlick
    boundsBehavior: Flickable.StopAtBounds
    pixelAligned: true
    Accessible.role: Accessible.Pane

    Rectangle {
        // Parented to the pane itself, not its content, so it stays put while content moves.
        parent: pane
        visible: pane.interactive && pane.contentHeight > pane.height + 1
        x: pane.width - width - 2
        width: 8
        radius: 4
        color: Theme.border
        height: pane.height
        Rectangle {
            width: parent.width
            radius: 4
            color: Theme.borderStrong
            y: pane.visibleArea.yPosition * pane.height
            height: Math.max(40, pane.visibleArea.heightRatio * pane.height)
        }
    }
}
