// The dashboard: the five steps of the driver's part of the exam form, each done or to do,
// and (in landscape) the ways to the rest of the app. The banner sits at the foot.
// Landscape: the title with a short intro on one line, the steps under it within the
// designed 640, the places at the right. Portrait: one column that scrolls what the screen
// does not show (the landscape steps scroll too, should a text come out longer).
import QtQuick
import "../../shell/qml"
import "../../shell/qml/Theme.js" as Theme

Rectangle {
    id: layout
    property bool portraitLayout: false
    readonly property bool wide: !portraitLayout
    // Each row holds its button with clear room above and below it.
    readonly property real rowHeight: Theme.targetHeight + (wide ? 12 : 22)
    width: wide ? 1280 : 720
    height: wide ? 640 : 1080
    color: Theme.screen
    // How much of the layout the screen shows (set by the screen manager): the page scrolls
    // what lies below.
    property real visibleHeight: height

    CvnScrollPane {
        id: page
        width: layout.wide ? todo.x + todo.width + 24 : layout.width
        height: Math.min(layout.height, layout.visibleHeight)
        contentHeight: layout.wide ? todo.y + todo.height + 8 : banner.y + banner.height + 24

        CvnText {
            id: title
            x: Theme.margin
            y: layout.wide ? 10 : 32
            width: layout.wide ? implicitWidth : layout.width - 2 * Theme.margin
            kind: "title"
            text: "Your dashboard"
            Accessible.role: Accessible.Heading
        }
        // Landscape: beside the title, on its baseline.
        CvnText {
            id: intro
            x: layout.wide ? title.x + title.width + 24 : Theme.margin
            y: layout.wide ? title.y + title.baselineOffset - baselineOffset
                           : title.y + title.height + 4
            width: layout.wide ? todo.x + todo.width - x : title.width
            kind: "secondary"
            font.pixelSize: layout.wide ? Theme.noteSize : Theme.bodySize
            maximumLineCount: layout.wide ? 1 : 3
            elide: Text.ElideRight
            text: layout.wide ? "Five steps before your exam" : "Finish these five steps before your exam."
        }

        Card {
            objectName: "dashboard_todo_mc"
            id: todo
            x: Theme.margin
            y: layout.wide ? title.y + title.height + 6 : intro.y + intro.height + Theme.gap
            width: layout.wide ? 700 : layout.width - 2 * Theme.margin
            height: steps.height + 2 * steps.y
            Accessible.role: Accessible.List
            Accessible.name: "Your steps"

            Column {
                id: steps
                y: layout.wide ? 4 : 8
                Step {
                    index: 1
                    text: "Personal information"
                    detail: "Name, address and license"
                    buttonName: "Start your personal information"
                }
                Step {
                    index: 2
                    text: "Medical history"
                    detail: "Medicines, surgeries and doctors"
                    buttonName: "Start your medical history"
                }
                Step {
                    index: 3
                    text: "Medical certificate"
                    detailName: "certificate_expiration_message_txt"
                    detail: "Add the dates of your current certificate"
                    buttonText: "Update"
                    buttonName: "Update your medical certificate"
                }
                Step {
                    index: 4
                    text: "Health questions"
                    detail: "32 questions about your health"
                    buttonName: "Start the health questions"
                }
                Step {
                    index: 5
                    text: "Signature"
                    detail: "Sign your part of the form"
                    buttonText: "Sign"
                    buttonName: "Sign your form"
                }
            }
        }
        CvnText {
            id: menuNote
            visible: !layout.wide
            x: Theme.margin
            y: todo.y + todo.height + 20
            width: layout.width - 2 * Theme.margin
            kind: "secondary"
            font.pixelSize: Theme.noteSize
            text: "Your exam form, your certificate and the examiner finder are in the menu."
        }
    }

    // One step of the to-do list: its mark, what it is, and the button that opens it.
    component Step: Item {
        id: step
        property int index: 1
        property alias text: label.text
        property alias detail: detailText.text
        property string detailName
        property string buttonText: "Start"
        property string buttonName: "Open " + label.text.toLowerCase()
        width: todo.width
        height: layout.rowHeight

        Rectangle {
            visible: step.index > 1
            x: 24
            width: step.width - 48
            height: 2
            color: Theme.border
        }
        StatusMark {
            id: mark
            objectName: "todo_check" + step.index + "_mc"
            x: 24
            anchors.verticalCenter: parent.verticalCenter
        }
        Column {
            x: 100
            width: button.x - x - 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            CvnText {
                id: label
                width: parent.width
                font.weight: Font.Medium
                lineHeight: 1.0
                maximumLineCount: 1
                elide: Text.ElideRight
            }
            CvnText {
                id: detailText
                objectName: step.detailName
                width: parent.width
                kind: "secondary"
                font.pixelSize: Theme.noteSize
                lineHeight: 0.95
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }
        // A done step says so in words where its button was, beside the green tick.
        CvnText {
            visible: mark.look === 2
            x: button.x
            width: button.width
            anchors.verticalCenter: parent.verticalCenter
            horizontalAlignment: Text.AlignHCenter
            color: Theme.success
            font.weight: Font.Medium
            text: "Done"
            Accessible.ignored: true
        }
        CvnButton {
            id: button
            objectName: "todo_button" + step.index + "_mc"
            x: step.width - width - 20
            anchors.verticalCenter: parent.verticalCenter
            width: layout.wide ? 150 : 180
            lookStyles: ["secondary"]
            text: step.buttonText
            accessibleName: step.buttonName
        }
    }

    // Landscape only: the places the portrait layout reaches through its side menu.
    Column {
        id: places
        visible: layout.wide
        x: 780
        y: 20
        width: layout.width - Theme.margin - x
        spacing: 12
        CvnButton {
            objectName: "exam_form_mc"
            width: places.width
            text: "Your exam form"
            accessibleName: "Open your exam form"
        }
        CvnButton {
            objectName: "certification_button_mc"
            width: places.width
            lookStyles: ["secondary"]
            text: "Your certificate"
            accessibleName: "Open your medical certificate"
        }
        CvnButton {
            objectName: "find_examiner_button_mc"
            width: places.width
            lookStyles: ["secondary"]
            text: "Find an examiner"
            accessibleName: "Find a medical examiner near you"
        }
        CvnButton {
            objectName: "things_to_know_button_mc"
            width: places.width
            lookStyles: ["secondary"]
            text: "Things you should know"
        }
        Row {
            width: places.width
            CvnLink {
                objectName: "manage_account_mc"
                width: places.width / 2
                text: "Your account"
                accessibleName: "Manage your account on the website"
            }
            CvnLink {
                objectName: "signout_mc"
                width: places.width / 2
                align: "right"
                text: "Sign out"
            }
        }
    }

    // The banner: the loaded image is placed inside and kept within the box. Landscape: under
    // the places; portrait: at the foot of the page, under the note about the menu.
    Rectangle {
        id: banner
        objectName: "ad_container_mc"
        parent: layout.wide ? layout : page.contentItem
        x: layout.wide ? places.x : Theme.margin
        y: layout.wide ? places.y + places.height + 12 : menuNote.y + menuNote.height + Theme.gap
        width: layout.wide ? places.width : layout.width - 2 * Theme.margin
        height: layout.wide ? 80 : 120
        color: "transparent"
        clip: true
        Accessible.ignored: true
    }
}
