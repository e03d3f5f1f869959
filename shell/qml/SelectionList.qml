// A selection list as placed in a form: a field showing the chosen label, with a chevron.
// The whole control is its tap area `open_mc`; the choice itself is kept on the control
// (`selected_value`, `selected_label`, `selected_index`) by the list that drives it.
import QtQuick
import "Theme.js" as Theme

RoundedBox {
    id: list
    // What the list asks for: its accessible name (the label above it says the same).
    property string label
    // The text shown before the first choice, and then the chosen label.
    property alias text: shown.text
    // A hint while nothing is shown: lighter and italic, like a text field's.
    property string placeholder
    // Marks the box in the error colour (a controller sets it; an ErrorMark says why).
    property bool invalid: false

    property string selected_value: ""
    property string selected_label: ""
    property int selected_index: -1

    width: 560
    // Theme constants written out (a binding to each costs at creation): targetHeight,
    // radius, paper, placeholder, font, bodySize, brand.
    height: 96
    radius: 14
    color: "#FFFFFF"
    border.width: open.activeFocus ? Theme.focusWidth : Theme.borderWidth
    border.color: invalid ? Theme.error : open.activeFocus ? Theme.brand : Theme.borderStrong

    CvnText {
        id: shown
        objectName: "selected_txt"
        x: 24
        width: list.width - 24 - chevron.width - 32
        anchors.verticalCenter: parent.verticalCenter
        wrapMode: Text.NoWrap
        elide: Text.ElideRight
        maximumLineCount: 1
    }
    Text {
        visible: shown.text.length === 0 && list.placeholder !== ""
        x: shown.x
        width: shown.width
        anchors.verticalCenter: parent.verticalCenter
        text: list.placeholder
        color: "#6A7480"
        font.family: "Roboto"
        font.pixelSize: 32
        font.italic: true
        elide: Text.ElideRight
    }
    Icon {
        id: chevron
        name: "down"
        size: 40
        color: "#0B4F8A"
        anchors.right: parent.right
        anchors.rightMargin: 24
        anchors.verticalCenter: parent.verticalCenter
    }
    Item {
        id: open
        objectName: "open_mc"
        anchors.fill: parent
        activeFocusOnTab: true
        Accessible.role: Accessible.ComboBox
        Accessible.name: list.label
        Accessible.description: shown.text
        Accessible.focusable: true
    }
}
