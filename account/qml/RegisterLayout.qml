// Create your account. Portrait: one column. Landscape: the title and the way back to
// sign-in at the left, the form at the right. The page scrolls once notes or the password
// rules make it longer than the screen.
import QtQuick
import "../../shell/qml"
import "../../shell/qml/Theme.js" as Theme

Rectangle {
    id: layout
    property bool portraitLayout: false
    readonly property bool wide: !portraitLayout
    width: portraitLayout ? 720 : 1280
    height: portraitLayout ? 1480 : 640
    color: Theme.screen
    // How much of the layout the screen shows (set by the screen manager): the page
    // scrolls what lies below.
    property real visibleHeight: height

    CvnScrollPane {
        id: page
        width: layout.width
        height: Math.min(layout.height, layout.visibleHeight)
        contentHeight: Math.max(card.y + card.height, back.y + back.height) + 40

        Column {
            id: intro
            x: Theme.margin
            y: layout.wide ? 40 : 48
            width: layout.wide ? 400 : layout.width - 2 * Theme.margin
            spacing: 12
            CvnText { width: parent.width; kind: "title"; text: "Create your account" }
            CvnText {
                width: parent.width
                kind: "secondary"
                text: "It is free. Your account keeps your exam form safe until your exam."
            }
        }

        Card {
            id: card
            x: layout.wide ? 480 : Theme.margin
            y: layout.wide ? 24 : intro.y + intro.height + Theme.gap
            width: layout.wide ? layout.width - x - 32 : layout.width - 2 * Theme.margin
            height: form.height + 2 * padding
            Column {
                id: form
                x: card.padding
                y: card.padding
                width: card.width - 2 * card.padding
                spacing: 16

                // Name and e-mail: side by side in landscape.
                Grid {
                    id: rowA
                    width: parent.width
                    columns: layout.wide ? 2 : 1
                    columnSpacing: 24
                    rowSpacing: 16
                    readonly property real cell: layout.wide ? (width - columnSpacing) / 2 : width
                    Column {
                        width: rowA.cell
                        spacing: 8
                        CvnText { kind: "label"; text: "Full name" }
                        CvnTextField {
                            objectName: "name_txt"
                            width: parent.width
                            label: "Full name"
                            maximumLength: 100
                            inputMethodHints: Qt.ImhNoPredictiveText
                        }
                        InlineNote {
                            objectName: "name_error_mc"
                            width: parent.width
                            text: "Enter your name."
                        }
                    }
                    Column {
                        width: rowA.cell
                        spacing: 8
                        CvnText { kind: "label"; text: "E-mail address" }
                        CvnTextField {
                            objectName: "email_txt"
                            width: parent.width
                            label: "E-mail address"
                            placeholder: "name@example.com"
                            maximumLength: 100
                            inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                                              | Qt.ImhNoPredictiveText
                        }
                        InlineNote {
                            objectName: "email_error_mc"
                            width: parent.width
                            text: "Enter a valid e-mail address in small letters, like name@example.com."
                        }
                        InlineNote {
                            objectName: "duplicate_email_error_mc"
                            width: parent.width
                            text: "This address already has an account. Sign in, or use another address."
                        }
                    }
                }

                // Password and confirmation; the rules show under them while the password
                // is typed.
                Grid {
                    width: parent.width
                    columns: layout.wide ? 2 : 1
                    columnSpacing: 24
                    rowSpacing: 16
                    Column {
                        width: rowA.cell
                        spacing: 8
                        CvnText { kind: "label"; text: "Password" }
                        CvnTextField {
                            objectName: "password_txt"
                            width: parent.width
                            label: "Password"
                            maximumLength: 100
                            echoMode: TextInput.Password
                            inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoAutoUppercase
                                              | Qt.ImhNoPredictiveText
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
                    }
                    Column {
                        width: rowA.cell
                        spacing: 8
                        CvnText { kind: "label"; text: "Confirm password" }
                        CvnTextField {
                            objectName: "confirm_password_txt"
                            width: parent.width
                            label: "Confirm password"
                            maximumLength: 100
                            echoMode: TextInput.Password
                            inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoAutoUppercase
                                              | Qt.ImhNoPredictiveText
                        }
                        InlineNote {
                            objectName: "confirm_password_error_mc"
                            width: parent.width
                            text: "The two passwords are not the same."
                        }
                    }
                }
                PasswordNote {
                    objectName: layout.wide ? "password_note_mc" : ""
                    visible: false
                    compact: true
                    width: parent.width
                }

                // The terms and their pages, then the button (beside the pages in landscape).
                Column {
                    width: parent.width
                    spacing: 0
                    Checkbox {
                        objectName: "terms_cb"
                        width: parent.width
                        text: "I agree to the terms and conditions and the privacy policy."
                    }
                    InlineNote {
                        objectName: "terms_error_mc"
                        width: parent.width
                        text: "Tick the box to agree to the terms before you continue."
                    }
                }
                Grid {
                    width: parent.width
                    columns: layout.wide ? 3 : 1
                    spacing: layout.wide ? 24 : 8
                    Row {
                        id: links
                        spacing: 32
                        CvnLink {
                            objectName: "terms_link_mc"
                            text: layout.wide ? "Terms" : "Terms and conditions"
                            accessibleName: "Read the terms and conditions"
                        }
                        CvnLink {
                            objectName: "privacy_link_mc"
                            text: "Privacy policy"
                            accessibleName: "Read the privacy policy"
                        }
                    }
                    Item {
                        // Pushes the button to the right end in landscape.
                        visible: layout.wide
                        width: form.width - 48 - 320 - links.width
                        height: 1
                    }
                    CvnButton {
                        objectName: "register_mc"
                        width: layout.wide ? 320 : form.width
                        text: "Create account"
                    }
                }
            }
        }

        Column {
            id: back
            x: Theme.margin
            y: layout.wide ? Math.max(intro.y + intro.height + 40, 640 - height - 40)
                           : card.y + card.height + 40
            width: layout.wide ? 400 : layout.width - 2 * Theme.margin
            spacing: 12
            CvnText { width: parent.width; kind: "heading"; text: "Already have an account?" }
            CvnButton {
                objectName: "have_account_mc"
                width: parent.width
                look: 2
                text: "Sign in"
                accessibleName: "Sign in with your account"
            }
        }
    }
}
