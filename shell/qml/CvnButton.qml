// A button with numbered looks: 1 primary (filled), 2 secondary (outlined).
import QtQuick
import "Theme.js" as Theme

Rectangle {
    id: button
    property alias text: label.text
    property int look: 1
    width: 400
    height: Theme.targetHeight
    radius: Theme.radius
    color: look === 1 ? Theme.brand : Theme.paper
    border.color: Theme.brand
    border.width: 3
    Accessible.role: Accessible.Button
    Accessible.name: label.text

    Text {
        id: label
        anchors.centerIn: parent
        color: button.look === 1 ? Theme.paper : Theme.brand
        font.family: Theme.font
        font.pixelSize: Theme.bodySize
        font.weight: Font.Medium
    }
}
