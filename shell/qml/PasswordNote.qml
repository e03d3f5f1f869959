// The password note: one row per password rule, each turned met or unmet by the controller.
// Hidden until the password field takes focus.
import QtQuick
import "Theme.js" as Theme

RoundedBox {
    id: note
    // Two columns of rows, for the short landscape forms.
    property bool compact: false
    visible: false
    width: 560
    height: body.y + body.height + 20
    radius: Theme.radius
    color: Theme.paper
    border.width: Theme.borderWidth
    border.color: Theme.border
    Accessible.role: Accessible.List
    Accessible.name: "Password rules"

    CvnText {
        id: heading
        x: 24
        y: 18
        width: note.width - 48
        kind: "label"
        text: "Your password needs"
    }
    Grid {
        id: body
        x: 24
        y: heading.y + heading.height + 8
        columns: note.compact ? 2 : 1
        columnSpacing: 16
        rowSpacing: 0
        readonly property real cell: note.compact ? (note.width - 48 - 16) / 2 : note.width - 48
        RuleRow { objectName: "has_char_limit_mc"; width: body.cell; text: "10 or more characters" }
        RuleRow { objectName: "has_uppercase_mc"; width: body.cell; text: "A capital letter (A-Z)" }
        RuleRow { objectName: "has_lowercase_mc"; width: body.cell; text: "A small letter (a-z)" }
        RuleRow { objectName: "has_number_mc"; width: body.cell; text: "A number (0-9)" }
        RuleRow { objectName: "has_special_char_mc"; width: body.cell; text: "One of ! @ # $ % ^ & *" }
    }
}
