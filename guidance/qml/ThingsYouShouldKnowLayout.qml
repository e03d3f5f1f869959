// Things you should know: three sections of guidance in a pane that scrolls, each with
// learn-more controls that open a panel of fuller guidance (all hidden at first), and the
// federal form to print. In portrait the controller hides the sections while a panel is
// open, so a panel takes their place; in landscape it lies over them.
import QtQuick
import "../../shell/qml"
import "../../shell/qml/Theme.js" as Theme

Rectangle {
    id: layout
    property bool portraitLayout: false
    readonly property bool wide: !portraitLayout
    width: portraitLayout ? 720 : 1280
    height: portraitLayout ? 1480 : 640
    color: Theme.screen
    // How much of the layout the screen shows (set by the screen manager): the page
    // scrolls what lies below.
    property real visibleHeight: height

    component Section: Card {
        id: section
        property alias heading: headingText.text
        property alias text: bodyText.text
        default property alias controls: foot.data
        height: foot.y + foot.height + 28
        CvnText {
            id: headingText
            x: 32
            y: 28
            width: section.width - 64
            kind: "heading"
        }
        CvnText {
            id: bodyText
            x: 32
            y: headingText.y + headingText.height + 12
            width: section.width - 64
        }
        Flow {
            id: foot
            x: 32
            y: bodyText.y + bodyText.height + 20
            width: section.width - 64
            spacing: 16
        }
    }
    // A learn-more control of section 3: a row with a chevron, two columns in landscape.
    component Topic: MenuItem {
        width: layout.wide ? (layout.width - 2 * Theme.margin - 64 - 32) / 2
                           : layout.width - 2 * Theme.margin - 64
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
            CvnText { width: parent.width; kind: "title"; text: "Things you should know" }
            Grid {
                columns: layout.wide ? 2 : 1
                spacing: layout.wide ? 24 : Theme.gap
                Section {
                    objectName: "section1_mc"
                    width: layout.wide ? (page.width - 24) / 2 : page.width
                    heading: "How to fill out the form"
                    text: "Your part of the federal form asks for your details, your health history and your signature. The guide takes you through it in three steps."
                    CvnButton {
                        objectName: "learn_more_mc"
                        width: layout.wide ? 250 : parent.width
                        text: "Show me how"
                        accessibleName: "Show me how to fill out the form"
                    }
                    CvnButton {
                        objectName: "print_form_mc"
                        width: layout.wide ? 250 : parent.width
                        look: 2
                        text: "Print a blank form"
                        accessibleName: "Open the federal form to print a blank copy"
                    }
                }
                Section {
                    objectName: "section2_mc"
                    width: layout.wide ? (page.width - 24) / 2 : page.width
                    heading: "Driver certification"
                    text: "When you sign, you certify that your answers are complete and true. Read what that means before you sign."
                    CvnButton {
                        objectName: "learn_more_mc"
                        width: layout.wide ? 250 : parent.width
                        text: "What signing means"
                        accessibleName: "What signing the driver certification means"
                    }
                    CvnButton {
                        objectName: "print_form_mc"
                        width: layout.wide ? 250 : parent.width
                        look: 2
                        text: "Read it on the form"
                        accessibleName: "Open the federal form to read the driver certification"
                    }
                }
            }
            Section {
                objectName: "section3_mc"
                width: page.width
                heading: "Before your exam"
                text: "What examiners look for, and how to come prepared."
                Topic { objectName: "learn_more1_mc"; text: "Medical clearance"
                        detail: "Letters from the doctor who treats you" }
                Topic { objectName: "learn_more2_mc"; text: "Waiting periods"
                        detail: "After a heart attack, stroke or seizure" }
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

    // --- The panels ---
    component Guide: InfoPanel {
        portraitLayout: layout.portraitLayout
        x: layout.wide ? 60 : 0
        y: layout.wide ? 20 : 0
        width: layout.width - 2 * x
        height: layout.wide ? layout.height - 40 : Math.min(1440, layout.visibleHeight)
        radius: layout.wide ? Theme.radius * 1.5 : 0
        border.width: layout.wide ? Theme.borderWidth : 0
    }

    Guide {
        id: howTo
        objectName: "how_to_fill_out_the_form_popup_mc"
        title: "How to fill out the form"
        // One step: its subheading and its content, each a control of its own.
        CvnText {
            objectName: "subheader1_mc"
            width: parent.width
            kind: "heading"
            color: Theme.accentText
            text: "Step 1 of 3: your details"
        }
        CvnText {
            objectName: "subheader2_mc"
            visible: false
            width: parent.width
            kind: "heading"
            color: Theme.accentText
            text: "Step 2 of 3: your health history"
        }
        CvnText {
            objectName: "subheader3_mc"
            visible: false
            width: parent.width
            kind: "heading"
            color: Theme.accentText
            text: "Step 3 of 3: sign and bring it"
        }
        BulletList {
            objectName: "step1_mc"
            width: parent.width
            items: ["Write your name, address, date of birth and phone number as they are on your license.",
                    "Add your driver license number and the state that issued it.",
                    "Say whether you hold a commercial license or permit (CDL or CLP).",
                    "Corvane fills these in for you from your personal information."]
        }
        BulletList {
            objectName: "step2_mc"
            visible: false
            width: parent.width
            items: ["Answer Yes, No or Not sure to each health question.",
                    "Explain every Yes in the comments: what it was, when, and how it is treated now.",
                    "List the medicines you take, with the doses, and the doctors who treat you.",
                    "Add any other health condition the questions do not list."]
        }
        BulletList {
            objectName: "step3_mc"
            visible: false
            width: parent.width
            items: ["Read the driver certification, then sign and date your part.",
                    "Bring the form to the exam, with the records the examiner may ask for.",
                    "The examiner fills in the rest of the form."]
        }
        footer: [
            CvnButton {
                objectName: "back_to_step1_mc"
                visible: false
                width: 260
                look: 2
                icon: "back"
                text: "Step 1"
                accessibleName: "Back to step 1"
            },
            CvnButton {
                objectName: "back_to_step2_mc"
                visible: false
                width: 260
                look: 2
                icon: "back"
                text: "Step 2"
                accessibleName: "Back to step 2"
            },
            CvnButton {
                objectName: "goto_step2_mc"
                width: 300
                text: "Next: step 2"
            },
            CvnButton {
                objectName: "goto_step3_mc"
                visible: false
                width: 300
                text: "Next: step 3"
            }
        ]
    }
    Guide {
        objectName: "driver_certification_popup_mc"
        title: "Driver certification"
        CvnText {
            width: parent.width
            text: "At the end of your part of the form you sign a certification: that your answers are complete and true, and that you have not left anything out."
        }
        CvnText {
            width: parent.width
            text: "False or missing information can make the exam and your medical certificate invalid. Giving false answers on purpose can bring civil or criminal penalties."
        }
        CvnText {
            width: parent.width
            kind: "secondary"
            text: "If you are not sure about an answer, choose Not sure and talk it over with the examiner."
        }
    }
    Guide {
        objectName: "medical_clearance_popup_mc"
        title: "Medical clearance"
        CvnText {
            width: parent.width
            text: "If you have a condition the form asks about, the examiner may want to hear from the doctor who treats it: that it is under control, and how it is treated."
        }
        CvnText {
            width: parent.width
            text: "A clearance letter is a short letter you take to that doctor, asking for exactly what the examiner needs. Ask your doctor for it before the exam, so you do not need to come back."
        }
    }
    Guide {
        objectName: "waiting_periods_popup_mc"
        title: "Waiting periods"
        CvnText {
            width: parent.width
            text: "After some events, such as a heart attack, heart surgery, a stroke or a seizure, examiners usually wait a while before they certify a driver."
        }
        CvnText {
            width: parent.width
            text: "How long depends on the condition and how you have recovered. Ask your doctor and the examiner before you book the exam."
        }
    }
    Guide {
        objectName: "required_testing_popup_mc"
        title: "Required testing"
        BulletList {
            width: parent.width
            items: ["Vision: with glasses or contacts if you wear them.",
                    "Hearing: a whispered-voice test or a hearing test, with hearing aids if you wear them.",
                    "Blood pressure and pulse.",
                    "A urine sample, which checks for signs of health problems. It is not a drug test."]
        }
        CvnText {
            width: parent.width
            kind: "secondary"
            text: "For some conditions the examiner may ask for more tests, such as a sleep study or a heart test."
        }
    }
    Guide {
        objectName: "waivers_popup_mc"
        title: "Waivers and exemptions"
        CvnText {
            width: parent.width
            text: "Some conditions can still be allowed under a federal exemption or a special standard, for example for vision, or after the loss of a limb."
        }
        CvnText {
            width: parent.width
            text: "A driver with insulin-treated diabetes, or one qualified under the alternative vision standard, brings a form from the treating clinician, and the certificate then lasts at most 12 months."
        }
    }
    Guide {
        objectName: "medication_popup_mc"
        title: "Medicines"
        CvnText {
            width: parent.width
            text: "Bring a list of every medicine you take, with the dose and the doctor who prescribed it. Include medicines you buy without a prescription."
        }
        CvnText {
            width: parent.width
            text: "Some medicines can make you drowsy. The examiner may ask your doctor whether a medicine is safe with commercial driving."
        }
    }
    Guide {
        objectName: "bring_popup_mc"
        title: "What to bring"
        BulletList {
            width: parent.width
            items: ["Your driver's license.",
                    "Your glasses, contacts or hearing aids.",
                    "Your list of medicines with the doses.",
                    "Records for any condition you have, such as a CPAP report for sleep apnea, a recent A1C for diabetes, or your cardiologist's clearance.",
                    "Your part of the form, filled in and signed."]
        }
    }
}
