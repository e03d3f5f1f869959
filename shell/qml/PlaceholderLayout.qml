// A screen layout that so far shows only its title.
import QtQuick
import "Theme.js" as Theme

Rectangle {
    property alias title: heading.text
    property bool portraitLayout: false
    width: portraitLayout ? 720 : 1280
    height: portraitLayout ? 1000 : 640
    color: Theme.screen

    Text {
        id: heading
        x: Theme.margin
        y: Theme.margin
        width: parent.width - 2 * Theme.margin
        color: Theme.ink
        font.family: Theme.font
        font.pixelSize: Theme.titleSize
        font.weight: Font.Medium
        wrapMode: Text.WordWrap
    }
}
