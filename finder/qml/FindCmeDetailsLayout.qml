// Examiner details: the examiner's name, address, phone and office hours, a word on what
// to bring, and the call and directions controls. The name, the details and what follows
// them stack in a pane that scrolls when the office hours run long; the controller puts
// each one under the last line of the one before. Call and directions keep their place:
// at the right in landscape, at the foot in portrait, within reach of the thumb.
import QtQuick
import "../../shell/qml"
import "../../shell/qml/Theme.js" as Theme

RoundedBox {
    id: layout
    property bool portraitLayout: false
    readonly property bool wide: !portraitLayout
    readonly property real inset: wide ? 56 : Theme.margin
    // Landscape stays within 500 units, so that it keeps 95 % of the screen width.
    width: wide ? 1216 : 684
    height: wide ? 500 : 1400
    // How much of the layout the screen shows (set by the screen manager): in portrait the
    // card ends above the bottom edge, and call and directions stay at its foot.
    property real visibleHeight: height
    readonly property real shownHeight: wide ? height : Math.min(height, visibleHeight - 24)
    // The examiner's details from the service: until a controller sets it, "ready" once the
    // title holds the examiner's name and "loading" while it is empty; a controller may set
    // "empty" when the service knows no details.
    property string dataState: title.text !== "" ? "ready" : "loading"
    radius: Theme.radius * 1.5
    color: "transparent"
    Accessible.role: Accessible.Dialog
    Accessible.name: "Examiner details"

    RoundedBox {
        // The card itself, as high as the screen shows.
        width: layout.width
        height: layout.shownHeight
        radius: layout.radius
        color: Theme.paper
        border.width: Theme.borderWidth
        border.color: Theme.border
    }

    // The brand stripe along the top edge, as on every popup.
    RoundedBox {
        width: layout.width
        height: 12
        radius: layout.radius
        color: Theme.brand
        Rectangle { y: 6; width: parent.width; height: 6; color: Theme.brand }
    }

    CvnScrollPane {
        id: pane
        x: layout.inset
        y: 12
        width: layout.wide ? actions.x - x - 40 : layout.width - x - 16
        height: (layout.wide ? layout.height - 12 : divider.y - 12)
        contentHeight: close.y + close.height + (layout.wide ? 4 : 24)

        readonly property real textWidth: width - (layout.wide ? 16 : 24)

        CvnText {
            id: title
            objectName: "title_txt"
            y: layout.wide ? 28 : 36
            width: pane.textWidth
            // Landscape is drawn larger (it is scaled to the width), so a step smaller
            // there reads the same and keeps the whole card in view.
            kind: layout.wide ? "heading" : "title"
            Accessible.role: Accessible.Heading
        }
        DataState {
            id: detailsState
            objectName: "details_state_mc"
            y: title.y + (layout.dataState === "ready" ? title.height : 0) + (layout.wide ? 12 : 16)
            width: pane.textWidth
            dataState: layout.dataState
            loadingText: "Loading the examiner's address, phone and hours..."
            emptyText: "The examiner's address, phone and office hours appear here once Corvane has them from the service."
        }
        CvnText {
            id: details
            objectName: "details_txt"
            y: (detailsState.visible ? detailsState.y + detailsState.height
                                     : title.y + title.height) + (layout.wide ? 12 : 16)
            width: pane.textWidth
            textFormat: Text.StyledText
            font.pixelSize: layout.wide ? Theme.labelSize : Theme.bodySize
            lineHeight: layout.wide ? 1.2 : 1.3
        }
        RoundedBox {
            id: note
            objectName: "teamcme_mc"
            y: details.y + details.height + 8
            width: pane.textWidth
            height: noteText.height + (layout.wide ? 28 : 40)
            radius: Theme.radius
            color: Theme.brandTint
            Icon {
                x: 20
                y: layout.wide ? 14 : 20
                name: "info"
                size: 36
                color: Theme.brand
            }
            CvnText {
                id: noteText
                x: 72
                y: layout.wide ? 14 : 20
                width: note.width - x - 20
                kind: layout.wide ? "fine" : "note"
                color: Theme.ink
                text: layout.wide
                      ? "Call ahead to book your exam, and bring your completed form."
                      : "Call ahead to book your exam. Bring your completed form, a list of your medicines, and your glasses or hearing aids if you use them."
            }
        }
        CvnButton {
            id: close
            objectName: "close_mc"
            x: 0
            y: note.y + note.height + (layout.wide ? 4 : 12)
            width: 300
            look: 1
            lookStyles: ["secondary"]
            icon: "back"
            text: "Examiner list"
            accessibleName: "Close the details and go back to the examiner list"
        }
    }

    Rectangle {
        id: divider
        visible: !layout.wide
        x: layout.inset
        y: actions.y - 32
        width: layout.width - 2 * layout.inset
        height: Theme.borderWidth
        color: Theme.border
    }
    Column {
        id: actions
        x: layout.wide ? layout.width - layout.inset - width : layout.inset
        y: layout.wide ? 48 : layout.shownHeight - height - 40
        width: layout.wide ? 300 : layout.width - 2 * layout.inset
        spacing: 20
        CvnButton {
            objectName: "call_mc"
            width: actions.width
            text: "Call the office"
            accessibleName: "Call this examiner's office"
        }
        CvnButton {
            objectName: "map_mc"
            width: actions.width
            look: 1
            lookStyles: ["secondary"]
            text: "Get directions"
            accessibleName: "Get driving directions to this examiner"
        }
    }
}
