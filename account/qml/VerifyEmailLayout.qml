// Check your e-mail: the code field, verify, a new code, cancel, and the notes of each
// outcome. A popup at 0.9 of the screen width.
import QtQuick
import "../../shell/qml"
import "../../shell/qml/Theme.js" as Theme

PopupFrame {
    id: layout
    width: portraitLayout ? 648 : 1152
    // Landscape: room for two notes above the foot row, and no higher than a centred box
    // may be on a small phone (0.9 of 360 dp at 0.5).
    height: portraitLayout ? 940 : 648
    title: "Check your e-mail"
    readonly property bool wide: !portraitLayout

    Column {
        id: body
        x: layout.inset
        y: layout.contentTop
        width: layout.width - 2 * layout.inset
        spacing: 8
        CvnText {
            width: parent.width
            kind: "secondary"
            text: "We sent a code to your e-mail address. Type it here to show the address is yours."
        }
        Item { width: 1; height: 12 }
        CvnText { kind: "label"; text: "Code from the e-mail" }
        Row {
            width: parent.width
            spacing: 24
            CvnTextField {
                objectName: "verification_code_txt"
                width: layout.wide ? parent.width - 320 - 24 : parent.width
                label: "Code from the e-mail"
                maximumLength: 20
                inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
            }
            CvnButton {
                objectName: layout.wide ? "verify_mc" : ""
                visible: layout.wide
                width: 320
                text: "Verify"
                accessibleName: "Verify the code"
            }
        }
        InlineNote {
            objectName: "error_mc"
            width: parent.width
            text: "Type the code from the e-mail first."
        }
        InlineNote {
            objectName: "verification_failed_mc"
            width: parent.width
            text: "That code is not right. Check the e-mail and try again."
        }
        InlineNote {
            objectName: "old_code_mc"
            width: parent.width
            text: "That code can no longer be used. Ask for a new code and use the newest e-mail."
        }
        InlineNote {
            objectName: "verification_resent_mc"
            kind: "success"
            width: parent.width
            text: "We sent you a new code. It can take a minute to arrive."
        }
        Item { width: 1; height: 12 }
        CvnButton {
            objectName: layout.wide ? "" : "verify_mc"
            visible: !layout.wide
            width: parent.width
            text: "Verify"
            accessibleName: "Verify the code"
        }
    }
    Row {
        x: layout.inset
        y: layout.height - height - 40
        width: layout.width - 2 * layout.inset
        spacing: 24
        CvnLink {
            objectName: "resend_mc"
            width: layout.wide ? parent.width - 320 - 24 : parent.width - 240 - 24
            text: "Send a new code"
            accessibleName: "Send me a new code"
        }
        CvnButton {
            objectName: "cancel_mc"
            width: layout.wide ? 320 : 240
            look: 2
            text: "Cancel"
        }
    }
}
