// Photograph your form: one tile per page of the completed paper form; a tap opens the camera.
import QtQuick
import "../../shell/qml"
import "../../shell/qml/Theme.js" as Theme
import "components"

Rectangle {
    id: layout
    property bool portraitLayout: false
    readonly property bool wide: !portraitLayout
    // Tiles are drawn at a fixed size and scaled to fit five across, or three across in two
    // rows; their words are drawn larger by as much, so they read at the theme's sizes.
    readonly property real tileScale: wide ? 0.68 : 0.56
    readonly property real tileW: 336 * tileScale
    readonly property real tileH: 490 * tileScale
    readonly property real gap: wide ? 12 : 28
    readonly property real gridX: wide ? Theme.margin : (width - 3 * tileW - 2 * gap) / 2
    readonly property real gridY: intro.y + intro.height + (wide ? 18 : Theme.gap)
    width: wide ? 1280 : 720
    // Portrait: at most twice a small phone's height, so the screen never shrinks below its
    // 0.5 scale; on a taller phone the view's own background shows on below it.
    height: wide ? 576 : 1280
    color: Theme.screen

    // The screen is drawn from the top edge; the header lies over this much of it.
    readonly property real headerBand: wide ? 76 : 104

    CvnButton {
        objectName: "close_mc"
        x: Theme.margin
        y: layout.headerBand + (layout.wide ? 20 : 24)
        width: 290
        lookStyles: ["secondary"]
        icon: "back"
        text: "Exam form"
        accessibleName: "Back to your exam form"
    }
    CvnText {
        id: title
        x: layout.wide ? 354 : Theme.margin
        y: layout.headerBand + (layout.wide ? 12 : 24 + Theme.targetHeight + 20)
        width: layout.wide ? 560 : layout.width - 2 * Theme.margin
        kind: "title"
        text: "Photograph your form"
        Accessible.role: Accessible.Heading
    }
    CvnText {
        id: intro
        x: title.x
        y: title.y + title.height + 2
        width: title.width
        kind: "secondary"
        maximumLineCount: layout.wide ? 1 : 3
        elide: Text.ElideRight
        text: layout.wide ? "Tap a page to photograph it."
                          : "After your exam, tap each page to photograph it. Each photo is saved as you take it."
    }

    component Tile: FormPageTile {
        property int column: wide ? page - 1 : (page - 1) % 3
        property int row: wide ? 0 : Math.floor((page - 1) / 3)
        transformOrigin: Item.TopLeft
        scale: layout.tileScale
        textScale: 1 / layout.tileScale
        x: layout.gridX + column * (layout.tileW + layout.gap)
        y: layout.gridY + row * (layout.tileH + layout.gap)
    }
    Tile { objectName: "form_page1_mc"; page: 1 }
    Tile { objectName: "form_page2_mc"; page: 2 }
    Tile { objectName: "form_page3_mc"; page: 3 }
    Tile { objectName: "form_page4_mc"; page: 4 }
    Tile { objectName: "form_page5_mc"; page: 5 }

    // Portrait: under the pages. Landscape: at the right, over the row of pages.
    Item {
        x: layout.wide ? layout.width - Theme.margin - width : Theme.margin
        y: layout.wide ? layout.headerBand + 20 : layout.gridY + 2 * layout.tileH + layout.gap + 40
        width: layout.wide ? 340 : layout.width - 2 * Theme.margin
        height: Theme.targetHeight
        CvnText {
            visible: !layout.wide
            width: parent.width - send.width - 24
            anchors.verticalCenter: parent.verticalCenter
            kind: "secondary"
            text: "Done? Share the pages with your motor carrier."
        }
        CvnButton {
            id: send
            objectName: "send_btn"
            x: parent.width - width
            width: layout.wide ? parent.width : 300
            text: "Send to carrier"
            accessibleName: "Send your form to your motor carrier"
        }
    }

    // Landscape: the full-size photo of each page, kept out of sight as the upload's source.
    Repeater {
        model: layout.wide ? 5 : 0
        Item {
            objectName: "image" + (index + 1) + "_full_mc"
            visible: false
            width: 1150
            height: 1488
        }
    }
}
