// The dim behind a popup that lies inside its view's layout (the send screens' confirmation,
// the about screen's learn-more panels): like a popup's own background it covers the whole
// screen, headers and the margins beside a centred layout included, wherever the screen
// manager places and scales the layout. It takes no touches of its own.
import QtQuick
import QtQuick.Window
import "Theme.js" as Theme

Rectangle {
    // The layout the screen manager places and scales (a top-level instance of the root).
    required property Item layout
    // Where the scrim's parent lies in the layout, in the layout's units.
    property point offset: Qt.point(0, 0)
    readonly property real layoutScale: layout.scale > 0 ? layout.scale : 1
    x: -layout.x / layoutScale - offset.x
    y: -layout.y / layoutScale - offset.y
    width: Window.width / layoutScale
    height: Window.height / layoutScale
    color: Theme.scrim
}
