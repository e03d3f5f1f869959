// A full-screen background behind a screen, or the dim behind a popup (sized by the screen
// manager).
import QtQuick
import "Theme.js" as Theme

Rectangle {
    property bool scrim: false
    width: 100
    height: 100
    color: scrim ? Theme.scrim : Theme.screen
}
