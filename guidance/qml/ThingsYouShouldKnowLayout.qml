// Things you should know: three sections of guidance in a pane that scrolls, each with
// learn-more controls that open a panel of fuller guidance (all hidden at first), and the
// federal form to print. The words come from the reviewable texts (the controller fills
// every `text_mc`, the steps and their subheadings). In portrait the controller hides the
// sections while a panel is open, so a panel takes their place; in landscape it lies over
// them.
import QtQuick
import "../../shell/qml"
import "../../shell/qml/Theme.js" as Theme

Rectangle {
    id: layout
    property bool portraitLayout: false
    readonly property bool wide: !portraitLayout
    // The system's font scale, set by the controller.
    property real textScale: 1
    width: portraitLayout ? 720 : 1280
    height: portraitLayout ? 1480 : 640
    color: Theme.screen
    // How much of the layout the screen shows (set by the screen manager): the page
    // scrolls what lies below.
    property real visibleHeight: height

    component Section: Card {
        id: section
        default property alias controls: foot.data
        height: foot.y + foot.height + 28
        ContentBlocks {
            id: words
            objectName: "text_mc"
            x: 32
            y: 28
            width: section.width - 64
            textScale: layout.textScale
        }
        Flow {
            id: foot
            x: 32
            y: words.y + words.height + 20
            width: section.width - 64
            spacing: 16
        }
    }
    // A learn-more control of section 3: a row with a chevron, two columns in landscape.
    component Topic: MenuItem {
        width: layout.wide ? (layout.width - 2 * Theme.margin - 64 - 32) / 2
                           : layout.width - 2 * Theme.margin - 64
        textScale: layout.textScale
    }
    component SectionButton: GuideButton {
        width: layout.wide ? 250 * Math.min(layout.textScale, 1.6) : parent.width
        textScale: layout.textScale
    }

    CvnScrollPane {
        id: pane
        width: layout.width
        height: Math.min(layout.height, layout.visibleHeight)
        contentHeight: page.height + (layout.wide ? 32 : 240)
        Column {
            id: page
            x: Theme.margin
            y: layout.wide ? 28 : 40
            width: layout.width - 2 * Theme.margin
            spacing: Theme.gap
            CvnText {
                width: parent.width
                kind: "title"
                textScale: layout.textScale
                text: "Things you should know"
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Grid {
                columns: layout.wide ? 2 : 1
                spacing: layout.wide ? 24 : Theme.gap
                Section {
                    objectName: "section1_mc"
                    width: layout.wide ? (page.width - 24) / 2 : page.width
                    SectionButton {
                        objectName: "learn_more_mc"
                        text: "Show me how"
                        accessibleName: "Show me how to fill out the form"
                    }
                    SectionButton {
                        objectName: "print_form_mc"
                        look: 2
                        text: "Print a blank form"
                        accessibleName: "Open the federal form to print a blank copy"
                    }
                }
                Section {
                    objectName: "section2_mc"
                    width: layout.wide ? (page.width - 24) / 2 : page.width
                    SectionButton {
                        objectName: "learn_more_mc"
                        text: "What signing means"
                        accessibleName: "What signing the driver certification means"
                    }
                    SectionButton {
                        objectName: "print_form_mc"
                        look: 2
                        text: "Read it on the form"
                        accessibleName: "Open the federal form to read the driver certification"
                    }
                }
            }
            Section {
                objectName: "section3_mc"
                width: page.width
                Topic { objectName: "learn_more1_mc"; text: "Medical clearance"
                        detail: "Notes from the doctor who treats you" }
                Topic { objectName: "learn_more2_mc"; text: "Waiting periods"
                        detail: "Recovery time and time limits" }
                Topic { objectName: "learn_more3_mc"; text: "Required testing"
                        detail: "Vision, hearing, blood pressure, urine" }
                Topic { objectName: "learn_more4_mc"; text: "Waivers and exemptions"
                        detail: "When a condition can still be allowed" }
                Topic { objectName: "learn_more5_mc"; text: "Medicines"
                        detail: "What the examiner needs to know" }
                Topic { objectName: "learn_more6_mc"; text: "What to bring"
                        detail: "Your checklist for exam day" }
            }
        }
    }

    // --- The panels: each holds its words in `text_mc` ---
    component Guide: InfoPanel {
        portraitLayout: layout.portraitLayout
        textScale: layout.textScale
        x: layout.wide ? 60 : 0
        y: layout.wide ? 20 : 0
        width: layout.width - 2 * x
        height: layout.wide ? layout.height - 40 : layout.visibleHeight
        radius: layout.wide ? Theme.radius * 1.5 : 0
        border.width: layout.wide ? Theme.borderWidth : 0
    }
    component Words: ContentBlocks {
        objectName: "text_mc"
        width: parent ? parent.width : 560
        textScale: layout.textScale
    }
    component StepHeading: CvnText {
        width: parent ? parent.width : 560
        kind: "heading"
        color: Theme.accentText
        textScale: layout.textScale
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    component StepWords: ContentBlocks {
        width: parent ? parent.width : 560
        textScale: layout.textScale
    }
    component StepButton: GuideButton {
        width: layout.wide ? 300 * Math.min(layout.textScale, 1.6)
             : layout.textScale < 1.5 ? (layout.width - 2 * Theme.margin - 20) / 2
             : layout.width - 2 * Theme.margin
        textScale: layout.textScale
    }

    Guide {
        objectName: "how_to_fill_out_the_form_popup_mc"
        Words { objectName: "intro_mc" }
        StepHeading { objectName: "subheader1_mc" }
        StepHeading { objectName: "subheader2_mc"; visible: false }
        StepHeading { objectName: "subheader3_mc"; visible: false }
        StepWords { objectName: "step1_mc" }
        StepWords { objectName: "step2_mc"; visible: false }
        StepWords { objectName: "step3_mc"; visible: false }
        footer: [
            StepButton {
                objectName: "back_to_step1_mc"
                visible: false
                look: 2
                icon: "back"
                text: "Step 1"
                accessibleName: "Back to step 1"
            },
            StepButton {
                objectName: "back_to_step2_mc"
                visible: false
                look: 2
                icon: "back"
                text: "Step 2"
                accessibleName: "Back to step 2"
            },
            StepButton {
                objectName: "goto_step2_mc"
                text: "Next: step 2"
            },
            StepButton {
                objectName: "goto_step3_mc"
                visible: false
                text: "Next: step 3"
            }
        ]
    }
    Guide { objectName: "driver_certification_popup_mc"; Words {} }
    Guide { objectName: "medical_clearance_popup_mc"; Words {} }
    Guide { objectName: "waiting_periods_popup_mc"; Words {} }
    Guide { objectName: "required_testing_popup_mc"; Words {} }
    Guide { objectName: "waivers_popup_mc"; Words {} }
    Guide { objectName: "medication_popup_mc"; Words {} }
    Guide { objectName: "bring_popup_mc"; Words {} }
}
