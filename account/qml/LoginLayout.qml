// The sign-in form; the same file serves the landscape and the portrait instance.
import QtQuick
import "../../shell/qml"
import "../../shell/qml/Theme.js" as Theme

Rectangle {
    id: layout
    property bool portraitLayout: false
    width: portraitLayout ? 720 : 1280
    height: portraitLayout ? 1000 : 640
    color: Theme.screen

    Column {
        x: portraitLayout ? Theme.margin : (layout.width - width) / 2
        y: Theme.margin
        width: portraitLayout ? layout.width - 2 * Theme.margin : 640
        spacing: Theme.gap

        CvnText {
            text: "Sign in"
            font.pixelSize: Theme.titleSize
            font.weight: Font.Medium
        }
        CvnText {
            width: parent.width
            color: Theme.inkSecondary
            text: "Prepare your part of the DOT medical exam form."
        }
        CvnText { text: "E-mail address"; font.pixelSize: Theme.labelSize; font.weight: Font.Medium }
        CvnTextField {
            objectName: "username_txt"
            label: "E-mail address"
            width: parent.width
            inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
        }
        CvnText { text: "Password"; font.pixelSize: Theme.labelSize; font.weight: Font.Medium }
        CvnTextField {
            objectName: "password_txt"
            label: "Password"
            width: parent.width
            echoMode: TextInput.Password
        }
        CvnButton {
            objectName: "signin_button_mc"
            text: "Sign in"
            width: parent.width
        }
    }
}
