// Explain your answer: the prompt for the question answered yes, and the driver's explanation.
import QtQuick
import "../../shell/qml"
import "../../shell/qml/Theme.js" as Theme

PopupFrame {
    id: layout
    readonly property bool wide: !portraitLayout
    width: wide ? 1152 : 648
    // Portrait: under the header of a tablet, whose width scales it most, it still ends
    // above the bottom edge.
    height: wide ? 600 : 1040
    title: "Explain your answer"
    // Centred on a landscape phone, the card's top edge lies under the logo bar: start lower.
    headingItem.y: wide ? 68 : 48
    headingItem.width: wide ? 660 : width - 2 * inset

    Item {
        // The card's empty space: a tap here closes the keyboard.
        objectName: "bg_mc"
        visible: !layout.wide
        anchors.fill: parent
    }

    CvnText {
        id: hint
        x: layout.inset
        y: layout.headingItem.y + layout.headingItem.height + 4
        width: layout.wide ? 660 : layout.width - 2 * layout.inset
        kind: "secondary"
        text: "It goes in the comment box of your exam form."
    }
    CvnText {
        id: prompt
        objectName: "question_txt"
        x: layout.inset
        y: hint.y + hint.height + (layout.wide ? 20 : Theme.gap)
        width: layout.width - 2 * layout.inset
        font.weight: Font.Medium
        lineHeight: 1.1
        maximumLineCount: layout.wide ? 4 : 9
        elide: Text.ElideRight
    }
    CvnTextArea {
        objectName: "answer_txt"
        x: layout.inset
        y: prompt.y + prompt.height + (layout.wide ? 20 : Theme.gap)
        width: layout.width - 2 * layout.inset
        height: (layout.wide ? layout.height - 40 : save.y - Theme.gap) - y
        label: "Your explanation"
        placeholder: "What it is, the doctor who treats it, when it started, and how the treatment went."
    }
    CvnButton {
        id: save
        objectName: "save_response_mc"
        x: layout.wide ? layout.width - layout.inset - width : layout.inset
        y: layout.wide ? 72 : layout.height - 48 - height
        width: layout.wide ? 340 : layout.width - 2 * layout.inset
        text: "Save and go back"
        accessibleName: "Save your explanation and go back to the question"
    }
}
