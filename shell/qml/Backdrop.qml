// A full-screen background behind a screen, or the dim behind a popup (sized by the screen
// manager).
import QtQuick
import "Theme.js" as Theme

Rectangle {
    id: backdrop
    property bool scrim: false
    width: 100
    height: 100
    color: scrim ? Theme.scrim : Theme.screen

    // One rule for every popup: its dim covers the headers too. A scrim that the screen
    // manager starts below the logo bar (the examiner list's second background) reaches up
    // to the top edge; it lies in the popups' layer, over the headers.
    Rectangle {
        visible: backdrop.scrim && backdrop.y > 0
        y: -backdrop.y
        width: backdrop.width
        height: backdrop.y
        color: backdrop.color
    }
}
