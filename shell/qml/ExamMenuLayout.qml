// Your exam form: the tasks around the federal form. The portrait instance (dot_form_mc) is
// a screen of its own; the landscape one (exam_menu_mc, `panel: true`) covers the
// dashboard layout it sits in and needs at least 620 units of height there. What the screen
// does not show scrolls.
import QtQuick
import "Theme.js" as Theme

Rectangle {
    id: layout
    property bool portraitLayout: false
    // true for the landscape panel inside the dashboard layout
    property bool panel: false
    readonly property bool wide: !portraitLayout
    // Landscape: the two groups are centred in whatever width the dashboard gives.
    readonly property real inset: wide ? Math.max(Theme.margin, (width - 1200) / 2) : Theme.margin
    width: wide ? (parent && panel ? parent.width : 1280) : 720
    height: wide ? (parent && panel ? parent.height : 640) : 1300
    color: Theme.screen
    // How much of the layout the screen shows (set by the screen manager for the portrait
    // screen): the tasks scroll what lies below.
    property real visibleHeight: height

    // One task row: the item name given by the layout, a label and what it covers.
    component Task: MenuItem {
        x: 2
        width: (layout.wide ? 560 : layout.width - 2 * Theme.margin) - 4
    }

    CvnScrollPane {
        id: page
        width: layout.width
        height: Math.min(layout.height, layout.visibleHeight)
        contentHeight: share.y + share.height + (layout.wide ? 8 : 40)

        // Landscape: back to the dashboard beside the title, the two task groups side by side.
        CvnButton {
            objectName: "back_mc"
            visible: layout.wide
            x: layout.inset
            y: 24
            width: 300
            look: 2
            icon: "back"
            text: "Dashboard"
            accessibleName: "Back to the dashboard"
        }
        CvnText {
            id: title
            x: layout.wide ? layout.inset + 340 : Theme.margin
            y: layout.wide ? 24 + (Theme.targetHeight - height) / 2 : 48
            width: layout.wide ? 860 : layout.width - 2 * Theme.margin
            kind: "title"
            text: "Your exam form"
        }
        CvnText {
            id: intro
            visible: !layout.wide
            x: Theme.margin
            y: title.y + title.height + 16
            width: layout.width - 2 * Theme.margin
            kind: "secondary"
            text: "Fill in the four parts of your DOT medical exam form, then share it one of four ways."
        }

        Column {
            id: fill
            x: layout.inset
            y: layout.wide ? 24 + Theme.targetHeight + 20 : intro.y + intro.height + Theme.gap
            spacing: 12
            CvnText { kind: "heading"; text: "Fill in your form" }
            Card {
                width: layout.wide ? 560 : layout.width - 2 * Theme.margin
                height: fillRows.height + 4
                clip: true
                Column {
                    id: fillRows
                    y: 2
                    Task { objectName: layout.wide ? "personal_mc" : "personal_info_mc"
                           text: "Personal information"; detail: "Name, address, license" }
                    Task { objectName: "medical_history_mc"
                           text: "Medical history"; detail: "Medicines, surgeries, doctors" }
                    Task { objectName: layout.wide ? "qa_mc" : "pass_qa_mc"
                           text: "Health questions"; detail: "32 questions, yes or no" }
                    Task { objectName: "signature_mc"
                           text: "Signature"; detail: "Sign your part of the form" }
                }
            }
        }
        Column {
            id: share
            x: layout.wide ? layout.inset + 640 : Theme.margin
            y: layout.wide ? fill.y : fill.y + fill.height + Theme.gap + 8
            spacing: 12
            CvnText { kind: "heading"; text: "Share your form" }
            Card {
                width: layout.wide ? 560 : layout.width - 2 * Theme.margin
                height: shareRows.height + 4
                clip: true
                Column {
                    id: shareRows
                    y: 2
                    Task { objectName: "send_to_cme_mc"
                           text: "Send to your examiner"; detail: "Share it with an access code" }
                    Task { objectName: layout.wide ? "print_form_mc" : "download_form_button_mc"
                           text: "Get your form"; detail: "E-mail it or download it" }
                    Task { objectName: layout.wide ? "capture_form_mc" : "capture_mc"
                           text: "Photograph your form"; detail: "The five pages, once completed" }
                    Task { objectName: "send_to_mc_mc"
                           text: "Send to your motor carrier"; detail: "Share it with an access code" }
                }
            }
        }
    }
}
