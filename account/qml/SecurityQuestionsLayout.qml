// Choose three security questions and answer them. A full-width panel that scrolls when
// the notes make it longer: portrait one column with a label over each control; landscape
// one numbered row per question, the list and its answer side by side.
import QtQuick
import "../../shell/qml"
import "../../shell/qml/Theme.js" as Theme

Rectangle {
    id: layout
    property bool portraitLayout: false
    readonly property bool wide: !portraitLayout
    width: portraitLayout ? 720 : 1280
    height: portraitLayout ? 1598 : 720
    color: Theme.paper
    // How much of the layout the screen shows (set by the screen manager): on a small phone
    // or a tablet the portrait panel stands at the top and scrolls what lies below.
    property real visibleHeight: height
    // The questions to choose from: asked for at start-up, so "loading" until the service's
    // reply, then "empty" when it held none or "ready" (set by the controller).
    property string dataState: "loading"

    // One question: its selection list with an error mark, the answer field and notes.
    component QuestionRow: Row {
        id: row
        property int number: 1
        readonly property real cell: layout.wide ? 520 : layout.width - 2 * Theme.margin
        spacing: layout.wide ? 28 : 0
        RoundedBox {
            // The row's number, in landscape where the rows carry no labels.
            visible: layout.wide
            y: (Theme.targetHeight - height) / 2
            width: 56
            height: 56
            radius: 28
            color: Theme.brandTint
            Text {
                anchors.centerIn: parent
                text: row.number
                color: Theme.brand
                font.family: Theme.font
                font.pixelSize: Theme.bodySize
                font.weight: Font.Medium
            }
        }
        Grid {
            columns: layout.wide ? 2 : 1
            columnSpacing: 40
            rowSpacing: 16
            Column {
                width: row.cell + (layout.wide ? 40 : 0)
                spacing: 8
                CvnText { visible: !layout.wide; kind: "label"; text: "Question " + row.number }
                Item {
                    width: parent.width
                    height: list.height
                    SelectionList {
                        id: list
                        objectName: "question" + row.number + "_cb"
                        width: parent.width - 64
                        label: "Security question " + row.number
                        text: "Select a question"
                    }
                    ErrorMark {
                        objectName: "question" + row.number + "_error_mc"
                        x: parent.width - width
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
                InlineNote {
                    // Lists 2 and 3 must differ from the ones above.
                    objectName: row.number > 1 ? "unique_error" + row.number + "_mc" : ""
                    width: parent.width
                    text: "Choose a question you have not chosen above."
                }
            }
            Column {
                width: row.cell
                spacing: 8
                CvnText { visible: !layout.wide; kind: "label"; text: "Your answer" }
                CvnTextField {
                    objectName: "answer" + row.number + "_txt"
                    width: parent.width
                    label: "Answer to security question " + row.number
                    placeholder: layout.wide ? "Your answer" : ""
                    maximumLength: 100
                    inputMethodHints: Qt.ImhNoPredictiveText
                }
                InlineNote {
                    objectName: "answer" + row.number + "_error_mc"
                    width: parent.width
                    text: "Type an answer."
                }
            }
        }
    }

    CvnScrollPane {
        id: page
        width: layout.width
        height: Math.min(layout.height, layout.visibleHeight)
        contentHeight: content.y + content.height + 28

        Rectangle {
            // The brand stripe along the top, as on every popup.
            width: layout.width
            height: 12
            color: Theme.brand
        }
        Column {
            id: content
            x: Theme.margin
            y: layout.wide ? 36 : 48
            width: layout.width - 2 * Theme.margin
            spacing: layout.wide ? 24 : 36
            Column {
                width: parent.width
                spacing: 12
                CvnText { width: parent.width; kind: "title"; text: "Security questions" }
                CvnText {
                    width: parent.width
                    kind: "secondary"
                    text: layout.wide ? "Choose three different questions. We ask two of them if you are ever locked out."
                                      : "Choose three different questions. If you are ever locked out, we ask two of them to make sure it is you."
                }
            }
            DataState {
                objectName: "questions_state_mc"
                width: parent.width
                dataState: layout.dataState
                loadingText: "Loading the questions to choose from..."
                emptyText: "The questions to choose from are listed in each box below once Corvane has them from the service."
            }
            QuestionRow { number: 1 }
            QuestionRow { number: 2 }
            QuestionRow { number: 3 }
            CvnButton {
                objectName: "save_mc"
                x: layout.wide ? parent.width - width : 0
                width: layout.wide ? 360 : parent.width
                text: "Save my answers"
            }
        }
    }
}
