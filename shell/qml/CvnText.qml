// Body text of the app's one face; formatted text in the simple HTML subset when set.
import QtQuick
import "Theme.js" as Theme

Text {
    color: Theme.ink
    font.family: Theme.font
    font.pixelSize: Theme.bodySize
    wrapMode: Text.WordWrap
    textFormat: Text.PlainText
}
