// The end of the health questions: back to the questions, or download the completed form.
import QtQuick
import "../../shell/qml"
import "../../shell/qml/Theme.js" as Theme

Rectangle {
    id: layout
    property bool portraitLayout: false
    readonly property bool wide: !portraitLayout
    width: wide ? 1280 : 720
    height: wide ? 640 : 1000
    color: Theme.screen

    Card {
        id: card
        x: layout.wide ? 140 : Theme.margin
        y: layout.wide ? 40 : 48
        width: layout.width - 2 * x
        height: buttons.y + buttons.height + 48

        Icon {
            id: mark
            x: (card.width - size) / 2
            y: layout.wide ? 36 : 48
            size: layout.wide ? 80 : 96
            name: "done"
            color: Theme.success
        }
        CvnText {
            id: title
            x: 48
            y: mark.y + mark.height + 24
            width: card.width - 96
            horizontalAlignment: Text.AlignHCenter
            kind: "title"
            text: "You reached the last question"
            Accessible.role: Accessible.Heading
        }
        CvnText {
            id: saved
            x: 48
            y: title.y + title.height + 16
            width: card.width - 96
            horizontalAlignment: Text.AlignHCenter
            kind: "secondary"
            text: "Your answers were saved as you went. Check them any time, and make sure every yes is explained."
        }
        CvnText {
            id: next
            x: 48
            y: saved.y + saved.height + 16
            width: card.width - 96
            horizontalAlignment: Text.AlignHCenter
            text: "Next, download your completed form to print it or keep a copy."
        }
        Flow {
            id: buttons
            x: 48
            y: next.y + next.height + 36
            width: card.width - 96
            spacing: 20
            CvnButton {
                objectName: "download_btn"
                width: layout.wide ? (buttons.width - 20) / 2 : buttons.width
                text: "Download your form"
                accessibleName: "Download your completed form"
            }
            CvnButton {
                objectName: "return_q_a_mc"
                width: layout.wide ? (buttons.width - 20) / 2 : buttons.width
                lookStyles: ["secondary"]
                icon: "back"
                text: "Back to the questions"
            }
        }
    }
}
