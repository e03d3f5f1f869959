// The license agreement: the text in a scrolling pane and the one button that accepts it.
// A full-width panel in both orientations.
import QtQuick
import "../../shell/qml"
import "../../shell/qml/Theme.js" as Theme

Rectangle {
    id: layout
    property bool portraitLayout: false
    readonly property bool wide: !portraitLayout
    width: portraitLayout ? 720 : 1280
    height: portraitLayout ? 1500 : 640
    color: Theme.paper
    // How much of the layout the screen shows (set by the screen manager): the agreement's
    // frame ends and the button stands above the bottom edge of a short screen.
    property real visibleHeight: height
    readonly property real shownHeight: Math.min(height, visibleHeight)
    // The agreement's text: "loading" until the service's reply, "empty" when it held none,
    // "ready" once it is in eula_txt (set by the controller).
    property string dataState: "loading"

    Rectangle {
        width: layout.width
        height: 12
        color: Theme.brand
    }
    CvnText {
        id: heading
        x: Theme.margin
        y: layout.wide ? 36 : 48
        width: layout.width - 2 * Theme.margin
        kind: "title"
        text: "License agreement"
    }
    CvnText {
        id: intro
        x: Theme.margin
        y: heading.y + heading.height + 12
        width: layout.width - 2 * Theme.margin
        kind: "secondary"
        text: "Please read the agreement. When you tap the button below you accept it."
    }
    RoundedBox {
        id: frame
        x: Theme.margin
        y: intro.y + intro.height + (layout.wide ? 20 : Theme.gap)
        width: layout.width - 2 * Theme.margin
        height: closeButton.y - Theme.gap - y
        radius: Theme.radius
        color: Theme.screen
        border.width: Theme.borderWidth
        border.color: Theme.border
        CvnScrollPane {
            id: pane
            objectName: "eula_sb"
            x: 24
            y: 16
            width: frame.width - 36
            height: frame.height - 32
            contentHeight: agreement.height + 16
            Accessible.name: "License agreement text"
            CvnText {
                id: agreement
                objectName: "eula_txt"
                width: pane.width - 28
            }
        }
        DataState {
            objectName: "eula_state_mc"
            x: 24
            y: 24
            width: frame.width - 48
            dataState: layout.dataState
            loadingText: "Loading the license agreement..."
            emptyText: "The license agreement appears here once Corvane has it from the service."
        }
    }
    CvnButton {
        id: closeButton
        objectName: "close_btn"
        x: layout.wide ? layout.width - Theme.margin - width : Theme.margin
        y: layout.shownHeight - height - (layout.wide ? 28 : 48)
        width: layout.wide ? 420 : layout.width - 2 * Theme.margin
        text: "I agree"
    }
}
