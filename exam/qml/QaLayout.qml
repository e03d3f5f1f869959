// Health questions: one of the 32 questions, its answer buttons, the response to the answer
// and the way to the next question.
import QtQuick
import "../../shell/qml"
import "../../shell/qml/Theme.js" as Theme
import "components"

Rectangle {
    id: layout
    property bool portraitLayout: false
    readonly property bool wide: !portraitLayout
    readonly property real contentTop: wide ? 128 : 148
    width: wide ? 1280 : 720
    height: wide ? 640 : 1390
    color: Theme.screen
    // How much of the layout the screen shows (set by the screen manager): in portrait the
    // way to the next question stays above the bottom edge.
    property real visibleHeight: height
    // The question's text from the service: until a controller sets it, "ready" once
    // question_txt holds words and "loading" while it is empty; a controller may set
    // "empty" when the service sends no question.
    property string dataState: question.text !== "" ? "ready" : "loading"

    Rectangle {
        objectName: "bg_mc"
        visible: !layout.wide
        width: layout.width
        height: Math.min(layout.height, layout.visibleHeight)
        color: Theme.screen
    }

    // Where the driver is: the page's purpose over the question number.
    CvnText {
        id: purpose
        x: Theme.margin
        y: layout.wide ? 20 : 28
        width: layout.wide ? 520 : layout.width - 2 * Theme.margin
        kind: "secondary"
        font.pixelSize: Theme.labelSize
        text: layout.wide ? "Health questions, saved as you tap."
                          : "Health questions. Each answer is saved as you tap it."
        elide: Text.ElideRight
        maximumLineCount: 1
        wrapMode: Text.NoWrap
    }
    Row {
        x: Theme.margin
        y: purpose.y + purpose.height + 4
        spacing: 14
        Accessible.role: Accessible.Heading
        CvnText { kind: "title"; text: "Question" }
        CvnText {
            objectName: "number_txt"
            kind: "title"
            color: Theme.brand
            text: "1"
        }
        CvnText { kind: "title"; text: "of 32" }
    }

    // Moving between questions: at the top right in landscape, at the foot in portrait,
    // where it stays clear of the keyboard when the page moves up for the number entry.
    Row {
        id: nav
        x: layout.wide ? layout.width - Theme.margin - width : Theme.margin
        y: layout.wide ? 20 : Math.min(1262, layout.visibleHeight - height - 24)
        spacing: 16
        CvnButton {
            objectName: "prev_mc"
            width: 230
            lookStyles: ["secondary"]
            icon: "back"
            text: "Previous"
            accessibleName: "Previous question"
        }
        CvnTextField {
            objectName: "number_entry_txt"
            width: layout.wide ? 100 : 96
            horizontalAlignment: TextInput.AlignHCenter
            leftPadding: 12
            rightPadding: 12
            maximumLength: 2
            restrict: "0-9"
            inputMethodHints: Qt.ImhDigitsOnly
            label: "Question number to go to"
        }
        CvnButton {
            objectName: "skip_mc"
            width: layout.wide ? 100 : 96
            lookStyles: ["secondary"]
            text: "Go"
            accessibleName: "Go to that question"
        }
        CvnButton {
            objectName: "next_mc"
            width: layout.wide ? 190 : 170
            text: "Next"
            accessibleName: "Next question"
        }
    }

    // The question, its answers and the response. Landscape: question and answers on the
    // left, the response and what follows from it on the right. Portrait: one column.
    CvnScrollPane {
        id: pane
        y: layout.wide ? 132 : 148
        width: layout.width
        height: layout.wide ? layout.height - y : nav.y - 16 - y
        contentHeight: Math.max(left.height, right.height) + 24

        Column {
            id: left
            x: Theme.margin
            width: layout.wide ? 700 : layout.width - 2 * Theme.margin
            spacing: 16

            CvnText {
                id: question
                objectName: "question_txt"
                visible: layout.dataState === "ready"
                width: parent.width
                lineHeight: 1.15
            }
            DataState {
                objectName: "question_state_mc"
                width: parent.width
                dataState: layout.dataState
                loadingText: "Loading the question..."
                emptyText: "The question appears here once Corvane has it from the service."
            }
            Row {
                spacing: 20
                readonly property real each: (left.width - 2 * spacing - 60) / 3
                ChoiceButton {
                    objectName: "yes_mc"
                    width: parent.each
                    text: "Yes"
                    accessibleName: "Answer yes"
                }
                ChoiceButton {
                    objectName: "no_mc"
                    width: parent.each
                    text: "No"
                    accessibleName: "Answer no"
                }
                ChoiceButton {
                    objectName: "not_sure_mc"
                    width: parent.each + 60
                    text: "Not sure"
                    accessibleName: "Answer not sure"
                }
            }
            InsulinPanel {
                objectName: "insulin_used_mc"
                visible: false
                width: parent.width
            }
            Item {
                // Portrait: the response and its actions follow the answers.
                id: portraitSlot
                visible: !layout.wide
                width: parent.width
                height: right.height
            }
        }
        Column {
            id: right
            x: layout.wide ? 780 : Theme.margin
            y: layout.wide ? 0 : portraitSlot.y
            width: layout.wide ? layout.width - Theme.margin - x : layout.width - 2 * Theme.margin
            spacing: 16
            ResponsePanel {
                objectName: "response_mc"
                width: parent.width
            }
            Flow {
                width: parent.width
                spacing: 16
                CvnButton {
                    objectName: "more_info_mc"
                    visible: false
                    width: layout.wide ? right.width : 300
                    text: layout.wide ? "Explain your answer" : "Explain answer"
                    accessibleName: "Explain your yes answer"
                }
                CvnButton {
                    objectName: "purchase_mc"
                    visible: false
                    width: layout.wide ? right.width : right.width - 316
                    lookStyles: ["secondary"]
                    text: layout.wide ? "Clearance letters" : "Clearance letter"
                    accessibleName: "See clearance letters for this condition"
                }
            }
        }
    }

    // The follow-up question of question 13, with its own three answers.
    component InsulinPanel: RoundedBox {
        id: insulin
        height: buttons.y + buttons.height + 20
        radius: Theme.radius
        color: Theme.brandTint
        border.width: Theme.borderWidth
        border.color: Theme.border
        CvnText {
            id: ask
            x: 24
            y: 18
            width: insulin.width - 48
            kind: "label"
            font.pixelSize: Theme.bodySize
            text: "Do you use insulin?"
        }
        Row {
            id: buttons
            x: 24
            y: ask.y + ask.height + 10
            spacing: 12
            readonly property real each: (insulin.width - 48 - 2 * spacing - 56) / 3
            ChoiceButton {
                objectName: "yes_mc"
                width: buttons.each
                text: "Yes"
                accessibleName: "Yes, I use insulin"
            }
            ChoiceButton {
                objectName: "no_mc"
                width: buttons.each
                text: "No"
                accessibleName: "No, I do not use insulin"
            }
            ChoiceButton {
                objectName: "not_sure_mc"
                width: buttons.each + 56
                text: "Not sure"
                accessibleName: "Not sure whether I use insulin"
            }
        }
    }
}
