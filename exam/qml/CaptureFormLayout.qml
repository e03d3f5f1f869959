// Photograph your form: one tile per page of the completed paper form; a tap opens the camera.
import QtQuick
import "../../shell/qml"
import "../../shell/qml/Theme.js" as Theme
import "components"

Rectangle {
    id: layout
    property bool portraitLayout: false
    readonly property bool wide: !portraitLayout
    // Tiles are drawn at a fixed size and scaled to fit five across or two across.
    readonly property real tileScale: wide ? 0.68 : 0.76
    readonly property real tileW: 336 * tileScale
    readonly property real tileH: 470 * tileScale
    readonly property real gap: wide ? 12 : 28
    readonly property real gridX: wide ? Theme.margin : (width - 2 * tileW - gap) / 2
    readonly property real gridY: intro.y + intro.height + (wide ? 18 : Theme.gap)
    width: wide ? 1280 : 720
    height: wide ? 576 : 1540
    color: Theme.screen

    // The screen is drawn from the top edge; the header lies over this much of it.
    readonly property real headerBand: wide ? 76 : 104

    CvnButton {
        objectName: "close_mc"
        x: Theme.margin
        y: layout.headerBand + (layout.wide ? 20 : 24)
        width: 250
        lookStyles: ["secondary"]
        icon: "back"
        text: "Exam form"
        accessibleName: "Back to your exam form"
    }
    CvnText {
        id: title
        x: layout.wide ? 314 : Theme.margin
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
                          : "After your exam, tap each of the five pages to photograph it. Each photo is saved as you take it."
    }

    component Tile: FormPageTile {
        property int column: wide ? page - 1 : (page - 1) % 2
        property int row: wide ? 0 : Math.floor((page - 1) / 2)
        transformOrigin: Item.TopLeft
        scale: layout.tileScale
        x: layout.gridX + column * (layout.tileW + layout.gap)
        y: layout.gridY + row * (layout.tileH + layout.gap)
    }
    Tile { objectName: "form_page1_mc"; page: 1 }
    Tile { objectName: "form_page2_mc"; page: 2 }
    Tile { objectName: "form_page3_mc"; page: 3 }
    Tile { objectName: "form_page4_mc"; page: 4 }
    Tile { objectName: "form_page5_mc"; page: 5 }

    // Portrait: beside page 5. Landscape: under the row of pages.
    Column {
        x: layout.wide ? layout.width - Theme.margin - width
                       : layout.gridX + layout.tileW + layout.gap
        y: layout.wide ? layout.headerBand + 20
                       : layout.gridY + 2 * (layout.tileH + layout.gap) + (layout.tileH - height) / 2
        width: layout.wide ? 340 : layout.tileW
        spacing: 16
        CvnText {
            visible: !layout.wide
            width: parent.width
            kind: "secondary"
            text: "Done? Share the pages with your motor carrier."
        }
        CvnButton {
            objectName: "send_btn"
            width: parent.width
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
