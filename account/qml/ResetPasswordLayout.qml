// Choose a new password (the old one has expired). Landscape: the two fields at the left,
// what happened (and, while the password is typed, its rules) at the right; portrait: one
// column. A popup at 0.9 of the screen width.
import QtQuick
import "../../shell/qml"
import "../../shell/qml/Theme.js" as Theme

PopupFrame {
    id: layout
    width: portraitLayout ? 648 : 1152
    height: portraitLayout ? 1200 : 680
    title: "Choose a new password"
    readonly property bool wide: !portraitLayout
    readonly property real column: wide ? 560 : width - 2 * inset
    readonly property real side: width - 2 * inset - column - 48

    // What happened, and the replies of the service.
    Column {
        id: about
        x: layout.wide ? layout.width - layout.inset - layout.side : layout.inset
        y: layout.contentTop
        width: layout.wide ? layout.side : layout.column
        spacing: 8
        CvnText {
            width: parent.width
            kind: "secondary"
            text: "Your password has expired. Choose a new one to keep your account safe."
        }
        InlineNote {
            objectName: "expired_password_error_mc"
            width: parent.width
            text: "That password has expired too. Choose one you have not used here."
        }
        InlineNote {
            objectName: "invalid_password_error_mc"
            width: parent.width
            text: "We could not change your password. Cancel, check your e-mail address and old password, and sign in again."
        }
    }
    Column {
        id: fields
        x: layout.inset
        y: layout.wide ? layout.contentTop : about.y + about.height + Theme.gap
        width: layout.column
        spacing: 8
        CvnText { kind: "label"; text: "New password" }
        CvnTextField {
            objectName: "password_txt"
            width: parent.width
            label: "New password"
            maximumLength: 100
            echoMode: TextInput.Password
            inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
        }
        InlineNote {
            objectName: "password_error_mc"
            width: parent.width
            text: "Your password does not meet the rules."
        }
        PasswordNote {
            objectName: layout.wide ? "" : "password_note_mc"
            visible: false
            width: parent.width
        }
        Item { width: 1; height: 8 }
        CvnText { kind: "label"; text: "New password again" }
        CvnTextField {
            objectName: "retype_password_txt"
            width: parent.width
            label: "New password again"
            maximumLength: 100
            echoMode: TextInput.Password
            inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
        }
        InlineNote {
            objectName: "retype_password_error_mc"
            width: parent.width
            text: "The two passwords are not the same."
        }
    }
    // Landscape: the rules lie over the explanation while the password is typed.
    PasswordNote {
        objectName: layout.wide ? "password_note_mc" : ""
        visible: false
        x: about.x
        y: about.y
        width: layout.side
    }
    Grid {
        x: layout.inset
        y: layout.height - height - 40
        columns: layout.wide ? 2 : 1
        spacing: 16
        CvnButton {
            objectName: "save_mc"
            width: layout.wide ? 320 : layout.width - 2 * layout.inset
            text: "Save new password"
        }
        CvnButton {
            objectName: "cancel_mc"
            width: layout.wide ? 224 : layout.width - 2 * layout.inset
            look: 2
            text: "Cancel"
        }
    }
}
