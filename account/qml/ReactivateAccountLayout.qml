// Answer your security questions to unlock the account: the two questions of the account,
// an answer field under each, submit and cancel. A popup at 0.95 of the screen width.
import QtQuick
import "../../shell/qml"
import "../../shell/qml/Theme.js" as Theme

PopupFrame {
    id: layout
    width: portraitLayout ? 684 : 1216
    height: portraitLayout ? 1160 : 660
    title: "Answer your security questions"
    readonly property bool wide: !portraitLayout
    readonly property real cell: wide ? (width - 2 * inset - 48) / 2 : width - 2 * inset

    // One question of the account, shown by the controller, with its answer field.
    component Question: Column {
        id: question
        property int number: 1
        width: layout.cell
        spacing: 8
        CvnText { kind: "label"; text: "Question " + question.number }
        CvnText {
            id: asked
            objectName: "question" + question.number + "_txt"
            visible: look.dataState === "ready"
            width: parent.width
            font.weight: Font.Medium
            text: " "
        }
        DataState {
            // Until the controller writes the account's question, the place says what goes
            // there rather than standing blank.
            id: look
            objectName: "question" + question.number + "_state_mc"
            width: parent.width
            dataState: asked.text.trim() !== "" ? "ready" : "empty"
            emptyText: "Your security question appears here."
        }
        CvnTextField {
            objectName: "answer" + question.number + "_txt"
            width: parent.width
            label: "Answer to question " + question.number
            placeholder: "Your answer"
            maximumLength: 100
            inputMethodHints: Qt.ImhNoPredictiveText
        }
        InlineNote {
            objectName: "answer" + question.number + "_error_mc"
            width: parent.width
            text: "Type your answer."
        }
    }

    Column {
        x: layout.inset
        y: layout.contentTop
        width: layout.width - 2 * layout.inset
        spacing: Theme.gap
        CvnText {
            width: parent.width
            kind: "secondary"
            text: "The code was right. Now answer two of the questions you chose when you made your account."
        }
        Grid {
            columns: layout.wide ? 2 : 1
            columnSpacing: 48
            rowSpacing: Theme.gap
            Question { number: 1 }
            Question { number: 2 }
        }
        InlineNote {
            objectName: "error_mc"
            width: parent.width
            text: "Those answers do not match the ones we have. Check the spelling and try again."
        }
    }
    Grid {
        x: layout.inset
        y: layout.height - height - 40
        columns: layout.wide ? 2 : 1
        spacing: 16
        CvnButton {
            objectName: "submit_mc"
            width: layout.wide ? 380 : layout.width - 2 * layout.inset
            text: "Unlock my account"
        }
        CvnButton {
            objectName: "cancel_mc"
            width: layout.wide ? 240 : layout.width - 2 * layout.inset
            look: 2
            text: "Cancel"
        }
    }
}
