// One letter of the clearance letters list: its title and the button that gets it. The
// button `add_to_account_mc` has two looks: 1 for a buyer (bought through the store), 2 for
// a member (sent by e-mail at once). The controller makes one row per letter, scales it to
// the screen width and sets it 10 units in from the left, so the right edge keeps the
// wider margin; a title that wraps makes the row taller.
import QtQuick
import "../../shell/qml"
import "../../shell/qml/Theme.js" as Theme

Item {
    id: row
    property bool portraitLayout: false
    readonly property bool wide: !portraitLayout
    readonly property int padLeft: 30
    readonly property int padRight: 64
    readonly property int padY: 24
    width: wide ? 1280 : 720
    height: wide ? Math.max(title.height, button.height) + 2 * padY
                 : title.height + Theme.gap + button.height + 2 * padY
    Accessible.role: Accessible.ListItem
    Accessible.name: title.text

    CvnText {
        id: title
        objectName: "letter_title_txt"
        x: row.padLeft
        y: row.wide ? (row.height - height) / 2 : row.padY
        width: (row.wide ? button.x - Theme.gap : row.width - row.padRight) - x
        font.weight: Font.Medium
        maximumLineCount: 4
        elide: Text.ElideRight
    }
    CvnButton {
        id: button
        objectName: "add_to_account_mc"
        x: row.wide ? row.width - row.padRight - width : row.padLeft
        y: row.wide ? (row.height - height) / 2 : title.y + title.height + Theme.gap
        width: row.wide ? 340 : 360
        lookStyles: ["primary", "secondary"]
        lookTexts: ["Buy letter", "Email it to me"]
        accessibleName: (look === 2 ? "Email me the letter " : "Buy the letter ") + title.text
    }
    Rectangle {
        // The hairline under each row, within the part of the row that shows.
        x: row.padLeft
        y: row.height - height
        width: row.width - row.padLeft - row.padRight
        height: Theme.borderWidth
        color: Theme.border
    }
}
