// Get your completed form: e-mail a download link, or download it now in the browser.
import QtQuick
import "../../shell/qml"
import "../../shell/qml/Theme.js" as Theme

Item {
    id: layout
    property bool portraitLayout: false
    readonly property bool wide: !portraitLayout
    // The screen is drawn from the top edge; the header lies over this much of it.
    readonly property real headerBand: wide ? 76 : 104
    width: wide ? 1216 : 684
    height: wide ? 576 : 1200

    Card {
        id: card
        y: layout.headerBand + 16
        width: layout.width
        height: options.y + options.height + (layout.wide ? 32 : 48)

        CvnText {
            id: title
            x: 48
            y: layout.wide ? 32 : 40
            width: card.width - 96 - Theme.targetHeight
            kind: "title"
            text: "Get your completed form"
            Accessible.role: Accessible.Heading
        }
        CloseButton {
            objectName: "close_mc"
            x: card.width - width - 24
            y: 24
            accessibleName: "Close and go back to your exam form"
        }
        CvnText {
            id: intro
            x: 48
            y: title.y + title.height + 8
            width: card.width - 96
            kind: "secondary"
            text: "Print it, keep a copy, or take it to your exam."
        }

        component Option: RoundedBox {
            id: option
            property alias heading: heading.text
            property alias text: body.text
            default property alias button: slot.data
            width: card.width - 96
            height: layout.wide ? 128 : slot.y + Theme.targetHeight + 32
            radius: Theme.radius
            color: Theme.screen
            CvnText {
                id: heading
                x: 32
                y: layout.wide ? 16 : 28
                width: (layout.wide ? slot.x - 24 : option.width) - 64
                kind: "heading"
            }
            CvnText {
                id: body
                x: 32
                y: heading.y + heading.height + (layout.wide ? 0 : 8)
                width: heading.width
                maximumLineCount: layout.wide ? 1 : 3
                elide: Text.ElideRight
            }
            Item {
                // The option's button: at the right in landscape, under the words in portrait.
                id: slot
                x: layout.wide ? option.width - width - 20 : 32
                y: layout.wide ? (option.height - height) / 2 : body.y + body.height + 24
                width: layout.wide ? 340 : option.width - 64
                height: Theme.targetHeight
            }
        }

        Flow {
            id: options
            x: 48
            y: intro.y + intro.height + (layout.wide ? 20 : Theme.gap)
            width: card.width - 96
            spacing: layout.wide ? 16 : 28
            Option {
                heading: "By e-mail"
                text: layout.wide ? "A link to download it on any device."
                                  : "We send a link to your e-mail address. Open it on any device to download the form."
                CvnButton {
                    objectName: "email_btn"
                    width: parent.width
                    text: "E-mail me a link"
                    accessibleName: "E-mail me a link to download my form"
                }
            }
            Option {
                heading: "On this phone"
                text: layout.wide ? "Opens in your browser, ready to save or print."
                                  : "The form opens in your browser, ready to save or print."
                CvnButton {
                    objectName: "download_btn"
                    width: parent.width
                    lookStyles: ["secondary"]
                    text: "Download now"
                    accessibleName: "Download my completed form now"
                }
            }
        }
    }
}
