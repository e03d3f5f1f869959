// A vertically scrolling pane: put the content inside and set contentHeight. A thin
// indicator at the right shows where the view is and that there is more.
import QtQuick
import QtQuick.Window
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

    // Room kept above and below a field scrolled into view.
    property real revealMargin: 24

    // A field of the pane that takes the focus scrolls into view, above the soft keyboard
    // when one covers the pane's lower part.
    Connections {
        target: pane.Window.window
        function onActiveFocusItemChanged() { pane.reveal(pane.Window.window.activeFocusItem) }
    }
    Connections {
        target: Qt.inputMethod
        function onKeyboardRectangleChanged() {
            if (pane.Window.window) pane.reveal(pane.Window.window.activeFocusItem)
        }
    }

    // The part of the pane's height that no soft keyboard covers.
    function uncoveredHeight() {
        const keyboard = Qt.inputMethod.visible ? Qt.inputMethod.keyboardRectangle : null
        if (!keyboard || keyboard.height <= 0) return height
        const top = pane.mapToItem(null, 0, 0).y
        const scale = pane.mapToItem(null, 0, height).y - top
        if (scale <= 0) return height
        const free = (keyboard.y - top) / scale * height
        return Math.max(0, Math.min(height, free))
    }

    function reveal(item) {
        if (!item || !visible || contentHeight <= height) return
        let inside = item.parent
        while (inside && inside !== pane.contentItem) inside = inside.parent
        if (!inside) return
        const top = item.mapToItem(pane.contentItem, 0, 0).y
        const bottom = top + item.height
        const room = uncoveredHeight()
        let y = contentY
        if (bottom + revealMargin > contentY + room) y = bottom + revealMargin - room
        if (top - revealMargin < y) y = top - revealMargin
        contentY = Math.max(0, Math.min(y, contentHeight - height))
    }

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
