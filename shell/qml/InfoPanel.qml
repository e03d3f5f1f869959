// A panel of fuller guidance over a screen: a title, a close control, the paragraphs in a
// pane that scrolls, and a row of buttons at the foot. Hidden until a controller opens it.
import QtQuick
import "Theme.js" as Theme

RoundedBox {
    id: panel
    property alias title: heading.text
    // The paragraphs (a column, full width of the pane).
    default property alias content: body.data
    // The buttons at the foot, left to right.
    property alias footer: foot.data
    property alias closeName: close.objectName
    property bool portraitLayout: false
    // The system's font scale, for screens that follow it.
    property real textScale: 1
    // The pane of the paragraphs, scrolled back to the top when a step changes.
    property alias pane: pane
    // The column of the paragraphs and the row at the foot, for a layout that moves its
    // buttons between them (into the pane when large text leaves no room at the foot).
    readonly property Item bodyColumn: body
    readonly property Item footRow: foot
    readonly property real bodyWidth: body.width
    visible: false
    width: 1100
    height: 600
    radius: Theme.radius * 1.5
    color: Theme.paper
    border.width: Theme.borderWidth
    border.color: Theme.border
    Accessible.role: Accessible.Dialog
    Accessible.name: heading.text

    RoundedBox {
        width: panel.width
        height: 12
        radius: panel.radius
        color: Theme.brand
        Rectangle { y: 6; width: parent.width; height: 6; color: Theme.brand }
    }
    CvnText {
        id: heading
        x: panel.portraitLayout ? Theme.margin : 56
        y: 44
        width: close.x - x - 16
        kind: "title"
        textScale: panel.textScale
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    CloseButton {
        id: close
        objectName: "close_mc"
        x: panel.width - width - 20
        y: 24
        accessibleName: "Close " + heading.text
    }
    CvnScrollPane {
        id: pane
        x: heading.x
        y: Math.max(heading.y + heading.height, close.y + close.height) + 20
        width: panel.width - x - 24
        height: (foot.children.length > 0 ? foot.y - 24 : panel.height - 32) - y
        contentHeight: body.height + 16
        Column {
            id: body
            width: pane.width - 32
            spacing: 20
        }
    }
    Flow {
        id: foot
        x: heading.x
        y: panel.height - height - 36
        width: panel.width - 2 * x
        spacing: 20
    }
}
