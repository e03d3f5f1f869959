// The screen that shares the completed form through an access code: the code and how long it
// stays valid, under a confirmation popup that asks for the last four digits of the SSN.
// The examiner and motor carrier screens differ only in their words.
import QtQuick
import QtQuick.Window
import "../../../shell/qml"
import "../../../shell/qml/Theme.js" as Theme

Rectangle {
    id: layout
    property bool portraitLayout: false
    readonly property bool wide: !portraitLayout
    property alias title: title.text
    property alias intro: intro.text
    // Who gets the code, in words that follow "Give this code to".
    property string recipient: "your examiner"
    // The screen is drawn from the top edge; the header lies over this much of it, in the
    // layout's units. The header is scaled to the screen's width, the layout at times to the
    // screen's height (a tablet held upright), so the band follows the header as drawn.
    readonly property real headerBand: {
        const drawn = wide ? Window.width * Theme.logoBarHeight / 1280
                           : Window.width * Theme.headerHeight / 720
        const s = scale > 0 ? scale : 1
        return drawn > 0 ? Math.max(0, (drawn - y) / s) : (wide ? 76 : 104)
    }
    width: wide ? 1280 : 720
    // At most twice a small phone's height, so the screen never shrinks below its 0.5 scale;
    // on a taller phone the view's own background shows on below it.
    height: wide ? 576 : 1280
    // The screen lies over the header (AppRoot.qml), which shows through the band at the top;
    // the screen's background fills the rest.
    color: "transparent"
    Rectangle {
        y: layout.headerBand
        width: layout.width
        height: layout.height - y
        color: Theme.screen
    }

    CvnButton {
        objectName: "close_mc"
        x: Theme.margin
        y: layout.headerBand + 20
        width: 290
        lookStyles: ["secondary"]
        icon: "back"
        text: "Exam form"
        accessibleName: "Back to your exam form"
    }
    CvnText {
        id: title
        x: layout.wide ? 354 : Theme.margin
        y: layout.headerBand + (layout.wide ? 12 : 20 + Theme.targetHeight + 20)
        width: layout.wide ? layout.width - Theme.margin - x : layout.width - 2 * Theme.margin
        kind: "title"
        Accessible.role: Accessible.Heading
    }
    CvnText {
        id: intro
        x: title.x
        y: title.y + title.height + (layout.wide ? 2 : 12)
        width: layout.wide ? title.width : layout.width - 2 * Theme.margin
        kind: "secondary"
    }

    Card {
        id: result
        x: Theme.margin
        y: intro.y + intro.height + Theme.gap
        width: layout.width - 2 * Theme.margin
        height: note.y + note.height + (layout.wide ? 28 : 40)
        CvnText {
            id: codeLabel
            x: 40
            y: layout.wide ? 28 : 36
            kind: "label"
            text: "Your access code"
        }
        CvnText {
            id: code
            objectName: "access_code_txt"
            x: 40
            y: codeLabel.y + codeLabel.height + 4
            width: result.width - 80
            height: layout.wide ? 80 : 96
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: layout.wide ? 64 : 72
            font.weight: Font.Medium
            font.letterSpacing: 6
            color: Theme.brand
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
            Accessible.role: Accessible.StaticText
            Accessible.name: "Access code " + text
        }
        Row {
            id: valid
            x: 40
            y: code.y + code.height + 8
            spacing: 12
            CvnText {
                kind: "secondary"
                text: "Valid for"
            }
            CvnText {
                objectName: "expiration_txt"
                font.weight: Font.Medium
            }
        }
        CvnText {
            id: note
            x: 40
            y: valid.y + valid.height + 16
            width: result.width - 80
            text: "Give this code to " + layout.recipient + ". It stays valid for the time shown above."
        }
    }

    // Shown first: the driver confirms with the last four digits of the SSN.
    Item {
        id: popup
        objectName: "ssn_popup_mc"
        y: layout.headerBand
        width: layout.width
        height: layout.height - y

        ScreenScrim {
            objectName: "bg_mc"
            layout: layout
            offset: Qt.point(popup.x, popup.y)
        }
        Card {
            id: card
            x: layout.wide ? (layout.width - width) / 2 : Theme.margin
            y: layout.wide ? popup.height - height - 24 : 32
            width: layout.wide ? 900 : layout.width - 2 * Theme.margin
            height: buttons.y + buttons.height + 40

            CvnText {
                id: ask
                x: 40
                y: 36
                width: card.width - 80 - Theme.targetHeight
                kind: "heading"
                text: "Confirm it's you"
                Accessible.role: Accessible.Heading
            }
            CloseButton {
                objectName: "close_mc"
                x: card.width - width - 16
                y: 16
                accessibleName: "Close and go back to your exam form"
            }
            CvnText {
                id: why
                x: 40
                y: ask.y + ask.height + 12
                width: card.width - 80
                kind: "secondary"
                text: "To get an access code for " + layout.recipient + ", enter the last 4 digits of your Social Security number. We check them against the digits saved on your account page on the website."
            }
            CvnText {
                id: fieldLabel
                x: 40
                y: why.y + why.height + 20
                kind: "label"
                lineHeight: 1.0
                text: "Last 4 digits"
            }
            CvnTextField {
                objectName: "last4_txt"
                x: 40
                y: fieldLabel.y + fieldLabel.height + 8
                width: 240
                maximumLength: 4
                restrict: "0-9"
                inputMethodHints: Qt.ImhDigitsOnly | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
                font.letterSpacing: 8
                label: "Last 4 digits of your Social Security number"
                placeholder: "4 digits"
            }
            Flow {
                id: buttons
                x: layout.wide ? 40 + 240 + 24 : 40
                y: fieldLabel.y + fieldLabel.height + 8 + (layout.wide ? 0 : Theme.targetHeight + Theme.gap)
                width: card.width - 40 - x
                spacing: 20
                CvnButton {
                    objectName: "submit_btn"
                    width: layout.wide ? 320 : buttons.width
                    text: "Get access code"
                }
                CvnButton {
                    objectName: "cancel_mc"
                    width: layout.wide ? buttons.width - 340 : buttons.width
                    lookStyles: ["secondary"]
                    text: "Cancel"
                    accessibleName: "Cancel and go back to your exam form"
                }
            }
        }
    }
}
