// Clearance letters: the head of the popup, across the top of the screen: the title, what a
// letter is for, and the close control. The letters themselves lie in a scroll pane of
// their own that the screen manager puts right under this layout, down to the bottom edge.
import QtQuick
import "../../shell/qml"
import "../../shell/qml/Theme.js" as Theme

Rectangle {
    id: layout
    property bool portraitLayout: false
    readonly property bool wide: !portraitLayout
    width: wide ? 1280 : 720
    height: wide ? 132 : 230
    color: Theme.paper
    Accessible.role: Accessible.Dialog
    Accessible.name: title.text

    // The brand stripe along the top edge, as on every popup.
    Rectangle {
        width: layout.width
        height: 12
        color: Theme.brand
    }
    CvnText {
        id: title
        x: Theme.margin
        y: layout.wide ? 26 : 40
        width: close.x - x - 16
        // Landscape is drawn larger (scaled to the full width): a step smaller reads the same.
        kind: layout.wide ? "heading" : "title"
        text: "Clearance letters"
        Accessible.role: Accessible.Heading
    }
    CvnText {
        x: Theme.margin
        y: title.y + title.height + 8
        width: (layout.wide ? close.x - 16 : layout.width - Theme.margin) - x
        kind: "secondary"
        font.pixelSize: layout.wide ? Theme.labelSize : Theme.bodySize
        text: "Print the letter and take it to your doctor to complete clearance for your exam."
    }
    CloseButton {
        id: close
        objectName: "close_mc"
        x: layout.width - width - (layout.wide ? 28 : 16)
        y: layout.wide ? (layout.height - height) / 2 : 24
        accessibleName: "Close the clearance letters"
    }
    Rectangle {
        y: layout.height - height
        width: layout.width
        height: Theme.borderWidth
        color: Theme.border
    }
}
