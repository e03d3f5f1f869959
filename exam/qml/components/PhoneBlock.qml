// A US phone number as three digit fields (area code, 3 digits, 4 digits) under one label.
import QtQuick
import "../../../shell/qml"
import "../../../shell/qml/Theme.js" as Theme

Column {
    id: block
    property alias label: caption.text
    readonly property real partWidth: (width - 2 * 28) / 3.3
    width: 440
    spacing: 8

    component Part: CvnTextField {
        restrict: "0-9"
        inputMethodHints: Qt.ImhDigitsOnly
        leftPadding: 18
        rightPadding: 12
    }
    component Dash: CvnText {
        width: 28
        height: Theme.targetHeight
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: Text.AlignHCenter
        color: Theme.inkSecondary
        text: "\u2013"
    }

    CvnText {
        id: caption
        lineHeight: 1.0
        width: block.width
        kind: "label"
    }
    Row {
        Part {
            objectName: "phone1_txt"
            width: block.partWidth
            maximumLength: 3
            placeholder: "000"
            label: caption.text + ", area code, 3 digits"
        }
        Dash {}
        Part {
            objectName: "phone2_txt"
            width: block.partWidth
            maximumLength: 3
            placeholder: "000"
            label: caption.text + ", first 3 digits"
        }
        Dash {}
        Part {
            objectName: "phone3_txt"
            width: block.width - 2 * block.partWidth - 56
            maximumLength: 4
            placeholder: "0000"
            label: caption.text + ", last 4 digits"
        }
    }
}
