// The option screen's square Done control: a tick over the word, on the brand colour.
import QtQuick
import "Theme.js" as Theme

RoundedBox {
    id: done
    property string text: "Done"
    width: 120
    height: 120
    radius: width * 0.14
    color: Theme.brand
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: "Done, use the marked choice"
    Accessible.focusable: true

    Column {
        anchors.centerIn: parent
        spacing: done.height * 0.02
        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "tick"
            size: done.height * 0.42
            color: Theme.paper
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: done.text
            color: Theme.paper
            font.family: Theme.font
            font.pixelSize: done.height * 0.27
            font.weight: Font.Medium
        }
    }
}
