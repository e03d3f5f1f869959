// A page of the reviewable texts (shell/content_texts.h) as the controller hands it over:
// an optional heading, then paragraphs, subheadings, bullet lists and links in the file's
// order. Headings are announced as headings; every size follows `textScale` (the system's
// font scale), and the column grows to hold what it shows.
import QtQuick
import "Theme.js" as Theme

Column {
    id: page
    // Shown as a section heading over the blocks; "" for none (a panel shows its title).
    property string heading: ""
    // Each block: {kind: "paragraph" | "subheading" | "list" | "link", text, items, target}.
    property var blocks: []
    property real textScale: 1
    width: 560
    spacing: 20 * textScale

    CvnText {
        visible: page.heading !== ""
        width: page.width
        kind: "heading"
        textScale: page.textScale
        text: page.heading
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Repeater {
        model: page.blocks
        Loader {
            required property var modelData
            sourceComponent: modelData.kind === "list" ? bullets
                           : modelData.kind === "subheading" ? subheading
                           : modelData.kind === "link" ? link : paragraph
            property var block: modelData
        }
    }
    Component {
        id: paragraph
        CvnText {
            width: page.width
            textScale: page.textScale
            wrapMode: Text.Wrap
            text: parent ? parent.block.text : ""
        }
    }
    Component {
        id: subheading
        CvnText {
            width: page.width
            kind: "heading"
            topPadding: 8 * page.textScale
            textScale: page.textScale
            wrapMode: Text.Wrap
            text: parent ? parent.block.text : ""
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
    }
    Component {
        id: bullets
        BulletList {
            width: page.width
            textScale: page.textScale
            items: parent ? parent.block.items : []
        }
    }
    Component {
        id: link
        CvnLink {
            // The controller opens `target` when the link is tapped or activated by key.
            objectName: "content_link_mc"
            property string target: parent ? parent.block.target : ""
            width: Math.min(naturalWidth, page.width)
            font.pixelSize: 32 * page.textScale
            text: parent ? parent.block.text : ""
        }
    }
}
