// The sign-in view. Portrait: one column of the form and the way to register. Landscape:
// the title and the way to register at the left (where the password rules appear while
// the password is typed), the form on a card at the right. The page scrolls when the screen
// is shorter than it, or notes make it longer.
import QtQuick
import "../../shell/qml"
import "../../shell/qml/Theme.js" as Theme

Rectangle {
    id: layout
    property bool portraitLayout: false
    readonly property bool wide: !portraitLayout
    width: portraitLayout ? 720 : 1280
    height: portraitLayout ? 1360 : 640
    color: Theme.screen
    // How much of the layout the screen shows (set by the screen manager): the page
    // scrolls what lies below.
    property real visibleHeight: height


    CvnScrollPane {
        id: page
        width: layout.width
        height: Math.min(layout.height, layout.visibleHeight)
        contentHeight: layout.wide ? layout.height : newHere.y + newHere.height + 48

        // --- The title, and in landscape what the app is for ---
        Column {
            id: intro
            x: Theme.margin
            y: layout.wide ? 40 : 48
            width: layout.wide ? 500 : layout.width - 2 * Theme.margin
            spacing: 12
            CvnText { width: parent.width; kind: "title"; text: "Sign in" }
            CvnText {
                width: parent.width
                kind: "secondary"
                text: layout.wide ? "Use your Corvane e-mail address and password."
                                  : "Use the e-mail address and password of your Corvane account."
            }
        }
        Column {
            id: benefits
            visible: layout.wide
            x: Theme.margin
            y: intro.y + intro.height + 28
            width: intro.width
            spacing: 10
            Repeater {
                model: ["Fill in your exam form", "Track your medical certificate",
                        "Find an examiner near you"]
                Row {
                    spacing: 16
                    StatusMark { look: 2; width: 40; height: 40 }
                    CvnText { width: benefits.width - 56; text: modelData }
                }
            }
        }

        // --- The form ---
        Card {
            id: card
            x: layout.wide ? 580 : Theme.margin
            y: layout.wide ? 24 : intro.y + intro.height + Theme.gap
            width: layout.wide ? 660 : layout.width - 2 * Theme.margin
            height: form.height + 2 * padding
            Column {
                id: form
                x: card.padding
                y: card.padding
                width: card.width - 2 * card.padding
                spacing: 8
                CvnText { kind: "label"; text: "E-mail address" }
                CvnTextField {
                    objectName: "username_txt"
                    width: parent.width
                    label: "E-mail address"
                    placeholder: "name@example.com"
                    maximumLength: 100
                    inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                                      | Qt.ImhNoPredictiveText
                }
                InlineNote {
                    objectName: "username_error_mc"
                    width: parent.width
                    text: layout.wide ? "Enter a valid e-mail address." : "Enter your e-mail address, like name@example.com."
                }
                Item { width: 1; height: layout.wide ? 4 : 12 }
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
                    id: portraitRules
                    objectName: layout.wide ? "" : "password_note_mc"
                    width: parent.width
                    visible: false
                }
                InlineNote {
                    objectName: "login_error_mc"
                    textName: "error_txt"
                    width: parent.width
                    text: "login failed, please re-enter your information and try again"
                }
                Item { width: 1; height: layout.wide ? 4 : 16 }
                Row {
                    width: parent.width
                    spacing: 24
                    CvnButton {
                        objectName: "signin_button_mc"
                        width: layout.wide ? 280 : parent.width
                        text: "Sign in"
                    }
                    CvnLink {
                        visible: layout.wide
                        width: parent.width - 304
                        height: Theme.targetHeight
                        objectName: layout.wide ? "forgot_password_button_mc" : ""
                        align: "right"
                        text: "Forgot password?"
                    }
                }
                CvnLink {
                    visible: !layout.wide
                    objectName: layout.wide ? "" : "forgot_password_button_mc"
                    width: parent.width
                    align: "center"
                    text: "Forgot password?"
                }
            }
        }

        // --- The way to register ---
        Column {
            id: newHere
            x: Theme.margin
            y: layout.wide ? layout.height - height - 32 : card.y + card.height + 48
            width: layout.wide ? 500 : layout.width - 2 * Theme.margin
            spacing: 12
            CvnText { width: parent.width; kind: "heading"; text: "New to Corvane?" }
            CvnButton {
                objectName: "back_to_register_button_mc"
                width: parent.width
                look: 2
                text: "Create an account"
            }
        }

        // Landscape: the password rules take the place of the list above while the password
        // is typed (the controller shows and hides the note).
        PasswordNote {
            objectName: layout.wide ? "password_note_mc" : ""
            x: Theme.margin
            y: intro.y + intro.children[0].height + 16
            width: 480
            visible: false
        }
    }
}
