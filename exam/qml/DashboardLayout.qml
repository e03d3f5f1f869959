// The dashboard: the five steps of the driver's part of the exam form, each done or to do,
// and (in landscape) the ways to the rest of the app. The banner sits at the foot.
import QtQuick
import "../../shell/qml"
import "../../shell/qml/Theme.js" as Theme

Rectangle {
    id: layout
    property bool portraitLayout: false
    readonly property bool wide: !portraitLayout
    // Landscape: the title, the intro and the five steps within the designed 640.
    readonly property real rowHeight: wide ? 90 : 120
    width: wide ? 1280 : 720
    height: wide ? 640 : 1140
    color: Theme.screen

    CvnText {
        id: title
        x: Theme.margin
        y: layout.wide ? 16 : 32
        width: layout.wide ? 700 : layout.width - 2 * Theme.margin
        kind: "title"
        text: "Your dashboard"
        Accessible.role: Accessible.Heading
    }
    CvnText {
        id: intro
        x: Theme.margin
        y: title.y + title.height + 4
        width: title.width
        kind: "secondary"
        // One line in landscape, so that the five steps fit the designed height.
        text: "Finish these five steps before your exam."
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
        // Room for a detail of two lines in landscape (the certificate's expiry).
        property bool tall: false
        width: todo.width
        height: layout.rowHeight + (tall && layout.wide ? 22 : 0)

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

    Card {
        objectName: "dashboard_todo_mc"
        id: todo
        x: Theme.margin
        y: intro.y + intro.height + (layout.wide ? 12 : Theme.gap)
        width: layout.wide ? 700 : layout.width - 2 * Theme.margin
        height: steps.height + 16
        Accessible.role: Accessible.List
        Accessible.name: "Your steps"

        Column {
            id: steps
            y: 8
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
                tall: true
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

    // Landscape only: the places the portrait layout reaches through its side menu.
    Column {
        id: places
        visible: layout.wide
        x: 780
        y: 20
        width: layout.width - Theme.margin - x
        spacing: 16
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
    CvnText {
        visible: !layout.wide
        x: Theme.margin
        y: todo.y + todo.height + 20
        width: layout.width - 2 * Theme.margin
        kind: "secondary"
        font.pixelSize: Theme.noteSize
        text: "Your exam form, your certificate and the examiner finder are in the menu."
    }

    // The banner: the loaded image is placed inside and kept within the box.
    Rectangle {
        objectName: "ad_container_mc"
        x: layout.wide ? places.x : Theme.margin
        y: layout.wide ? 544 : layout.height - height - 40
        width: layout.wide ? places.width : layout.width - 2 * Theme.margin
        height: layout.wide ? 80 : 120
        color: "transparent"
        clip: true
        Accessible.ignored: true
    }
}
