// Text in the app's one face. `kind` picks a step of the type scale; plain text unless the
// layout (or a controller's set_html) asks for the simple HTML subset (Text.StyledText).
//
// The values are Theme.js's, written out: there are several hundred of these on the
// layouts, and a binding to a Theme constant costs at creation where a literal does not
// (ink #1B1F24, inkSecondary #4A5561, brand #0B4F8A, font, the type scale).
import QtQuick

Text {
    // "body", "title", "heading", "label", "note", "fine" or "secondary"
    property string kind: "body"
    // The system's font scale (1 = the standard size), for screens that follow it.
    property real textScale: 1
    color: kind === "secondary" || kind === "fine" ? "#4A5561" : "#1B1F24"
    font.family: "Roboto"
    font.pixelSize: textScale * (kind === "body" || kind === "secondary" ? 32
                               : kind === "title" ? 44
                               : kind === "heading" ? 36
                               : kind === "label" || kind === "note" ? 27
                               : kind === "fine" ? 24
                               : 32)
    font.weight: kind === "title" || kind === "heading" || kind === "label" ? Font.Medium
                                                                           : Font.Normal
    lineHeight: kind === "title" || kind === "heading" ? 1.1 : 1.2
    wrapMode: Text.WordWrap
    textFormat: Text.PlainText
    linkColor: "#0B4F8A"
}
