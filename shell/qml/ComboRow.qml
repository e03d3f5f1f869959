// One row of the option screen. `selected_mc` is the row's face: look 1 plain, look 2 marked
// (tinted, with a brand bar and a tick). The label goes in `label1_txt` (one line) or
// `label2_txt` (up to two lines). Scaled to the screen width by the option screen.
import QtQuick
import "Theme.js" as Theme

Item {
    id: row
    property bool portraitLayout: false
    readonly property bool marked: face.look === 2
    width: portraitLayout ? 720 : 1280
    height: portraitLayout ? 136 : 112
    Accessible.role: Accessible.RadioButton
    Accessible.name: label1.text.length > 0 ? label1.text : label2.text
    Accessible.checkable: true
    Accessible.checked: marked

    Rectangle {
        id: face
        objectName: "selected_mc"
        property int look: 1
        anchors.fill: parent
        color: look === 2 ? Theme.brandTint : Theme.paper
        Rectangle {
            visible: face.look === 2
            width: 10
            height: parent.height
            color: Theme.brand
        }
        Rectangle {
            // The hairline under each row.
            width: parent.width
            height: Theme.borderWidth
            anchors.bottom: parent.bottom
            color: Theme.border
        }
        Loader {
            // Made only on the marked row: a list opens with up to a hundred rows.
            active: face.look === 2
            anchors.right: parent.right
            anchors.rightMargin: Theme.margin
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: Icon {
                name: "tick"
                size: 52
                color: Theme.brand
            }
        }
    }
    CvnText {
        id: label1
        objectName: "label1_txt"
        x: Theme.margin
        width: row.width - x - 52 - 2 * Theme.margin
        anchors.verticalCenter: parent.verticalCenter
        wrapMode: Text.NoWrap
        elide: Text.ElideRight
        maximumLineCount: 1
        font.weight: row.marked ? Font.Medium : Font.Normal
    }
    CvnText {
        id: label2
        objectName: "label2_txt"
        x: Theme.margin
        width: label1.width
        anchors.verticalCenter: parent.verticalCenter
        maximumLineCount: 2
        elide: Text.ElideRight
        lineHeight: 1.1
        font.pixelSize: Theme.labelSize + 1
        font.weight: row.marked ? Font.Medium : Font.Normal
    }
}
