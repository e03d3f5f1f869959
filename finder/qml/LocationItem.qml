// One examiner of the list: the name, the distance, the address, and the call and
// directions controls. `cover_mc` lies under the whole row and opens the details; the two
// controls lie above it. The controller makes one row per examiner, scales it to the
// screen width and stacks the rows 10 units apart. The address starts under the name's
// last line, however many lines the name takes. Landscape keeps the two controls at the
// right; portrait puts them side by side under the address.
import QtQuick
import "../../shell/qml"
import "../../shell/qml/Theme.js" as Theme

Rectangle {
    id: row
    property bool portraitLayout: false
    readonly property bool wide: !portraitLayout
    readonly property int pad: 40
    width: wide ? 1280 : 720
    height: wide ? Math.max(texts.height, actions.height) + 2 * 28
                 : actions.y + actions.height + 32
    color: Theme.paper
    border.width: Theme.borderWidth
    border.color: Theme.border
    Accessible.role: Accessible.ListItem
    Accessible.name: title.text

    Item {
        objectName: "cover_mc"
        anchors.fill: parent
        Accessible.role: Accessible.Button
        Accessible.name: "Show details of " + title.text
    }

    Item {
        id: texts
        x: row.pad
        y: row.wide ? (row.height - height) / 2 : 28
        width: row.wide ? actions.x - x - 32 : row.width - 2 * row.pad
        height: description.y + description.height

        CvnText {
            id: title
            objectName: "title_txt"
            width: texts.width
            kind: "heading"
            maximumLineCount: 3
            elide: Text.ElideRight
        }
        CvnText {
            id: miles
            objectName: "miles_txt"
            y: title.y + title.height + 6
            width: texts.width
            kind: "label"
            color: Theme.accentText
            font.letterSpacing: 1
        }
        CvnText {
            id: description
            objectName: "description_txt"
            y: miles.y + miles.height + 8
            width: texts.width
            kind: "secondary"
            textFormat: Text.StyledText
        }
    }

    Flow {
        id: actions
        x: row.wide ? row.width - row.pad - width : row.pad
        y: row.wide ? (row.height - height) / 2 : texts.y + texts.height + Theme.gap
        width: row.wide ? 300 : row.width - 2 * row.pad
        spacing: 20
        CvnButton {
            objectName: "call_mc"
            width: row.wide ? actions.width : (actions.width - 20) / 2
            icon: ""
            text: "Call"
            accessibleName: "Call " + title.text
        }
        CvnButton {
            objectName: "map_mc"
            width: row.wide ? actions.width : (actions.width - 20) / 2
            lookStyles: ["secondary"]
            text: "Directions"
            accessibleName: "Directions to " + title.text
        }
    }
}
