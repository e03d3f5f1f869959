// Text in the app's one face. `kind` picks a step of the type scale; plain text unless the
// layout (or a controller's set_html) asks for the simple HTML subset (Text.StyledText).
import QtQuick
import "Theme.js" as Theme

Text {
    // "body", "title", "heading", "label", "note", "fine" or "secondary"
    property string kind: "body"
    color: kind === "secondary" || kind === "fine" ? Theme.inkSecondary : Theme.ink
    font.family: Theme.font
    font.pixelSize: kind === "title" ? Theme.titleSize
                  : kind === "heading" ? Theme.headingSize
                  : kind === "label" ? Theme.labelSize
                  : kind === "note" ? Theme.noteSize
                  : kind === "fine" ? Theme.fineSize
                  : Theme.bodySize
    font.weight: kind === "title" || kind === "heading" || kind === "label" ? Font.Medium
                                                                           : Font.Normal
    lineHeight: kind === "title" || kind === "heading" ? 1.1 : 1.2
    wrapMode: Text.WordWrap
    textFormat: Text.PlainText
    linkColor: Theme.brand
}
