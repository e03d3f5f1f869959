// The option screen's background, with the title that says what is being chosen. The
// background lies unscaled over the whole screen, so the title is sized in dp. It stands
// left of the Done control and level with it, in the band above the rows: the screen manager
// puts Done 0.02 of the width below the top, 0.15 of the shorter side square.
import QtQuick
import "Theme.js" as Theme

Backdrop {
    id: backdrop
    readonly property real screenWidth: parent ? parent.width : 412
    readonly property real screenHeight: parent ? parent.height : 915
    readonly property bool portrait: screenHeight >= screenWidth
    readonly property real doneSide: 0.15 * (portrait ? screenWidth : screenHeight)
    readonly property real doneTop: 0.02 * screenWidth

    Text {
        objectName: "title_txt"
        x: 24
        y: backdrop.doneTop
        width: 0.98 * backdrop.screenWidth - backdrop.doneSide - 16 - x
        height: backdrop.doneSide
        verticalAlignment: Text.AlignVCenter
        color: Theme.ink
        font.family: Theme.font
        font.pixelSize: 22
        font.weight: Font.Medium
        wrapMode: Text.WordWrap
        maximumLineCount: 2
        elide: Text.ElideRight
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
}
