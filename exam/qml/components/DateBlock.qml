// A date as three digit fields, month / day / year, under one label. Each field's hint is
// either its placeholder or, when a hint name is given, a named mark that a controller shows
// while the field is empty.
import QtQuick
import "../../../shell/qml"
import "../../../shell/qml/Theme.js" as Theme

Column {
    id: block
    property alias label: caption.text
    property string monthName
    property string dayName
    property string yearName
    property string monthHintName
    property string dayHintName
    property string yearHintName
    readonly property real partWidth: (width - 2 * 36) * 0.29
    width: 412
    spacing: 8

    component Part: CvnTextField {
        id: part
        property string hint
        property string hintName
        leftPadding: 20
        rightPadding: 12
        restrict: "0-9"
        inputMethodHints: Qt.ImhDigitsOnly
        placeholder: hintName === "" ? hint : ""
        CvnText {
            objectName: part.hintName
            visible: part.hintName !== ""
            x: part.leftPadding
            anchors.verticalCenter: parent.verticalCenter
            text: part.hint
            color: Theme.placeholder
            font.italic: true
        }
    }
    component Slash: CvnText {
        width: 36
        height: Theme.targetHeight
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: Text.AlignHCenter
        color: Theme.inkSecondary
        text: "/"
    }

    CvnText {
        id: caption
        lineHeight: 1.0
        width: block.width
        kind: "label"
        maximumLineCount: 2
        elide: Text.ElideRight
    }
    Row {
        Part {
            objectName: block.monthName
            width: block.partWidth
            maximumLength: 2
            hint: "MM"
            hintName: block.monthHintName
            label: caption.text + ", month, 2 digits"
        }
        Slash {}
        Part {
            objectName: block.dayName
            width: block.partWidth
            maximumLength: 2
            hint: "DD"
            hintName: block.dayHintName
            label: caption.text + ", day, 2 digits"
        }
        Slash {}
        Part {
            objectName: block.yearName
            width: block.width - 2 * 36 - 2 * block.partWidth
            maximumLength: 4
            hint: "YYYY"
            hintName: block.yearHintName
            label: caption.text + ", year, 4 digits"
        }
    }
}
