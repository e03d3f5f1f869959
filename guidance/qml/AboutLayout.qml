// About Corvane, for a visitor who has not signed in: six panels (the first leads to
// registration, five open a learn-more panel) in a pane that scrolls, and the five learn-more
// panels over a dim, all hidden at first.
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

    Rectangle {
        objectName: "bg_mc"
        width: layout.width
        height: Math.min(layout.height, layout.visibleHeight)
        color: Theme.screen
    }

    // A panel of the page: a heading, a line or two, and its controls at the foot.
    component Topic: Card {
        id: topic
        property alias heading: headingText.text
        property alias text: bodyText.text
        default property alias controls: foot.data
        width: layout.wide ? 384 : layout.width - 2 * Theme.margin
        height: layout.wide ? 350 : Math.max(200, foot.y + foot.height + 28)
        CvnText {
            id: headingText
            x: 28
            y: 24
            width: topic.width - 56
            kind: "heading"
        }
        CvnText {
            id: bodyText
            x: 28
            y: headingText.y + headingText.height + 10
            width: topic.width - 56
            kind: "secondary"
        }
        Flow {
            id: foot
            x: 20
            y: layout.wide ? topic.height - height - 16 : bodyText.y + bodyText.height + 12
            width: topic.width - 40
            spacing: 16
        }
    }
    component LearnMore: CvnLink {
        objectName: "learn_more_mc"
        text: "Learn more"
    }

    CvnScrollPane {
        id: pane
        width: layout.width
        height: Math.min(layout.height, layout.visibleHeight)
        contentHeight: page.height + (layout.wide ? 32 : 240)
        Item {
            id: page
            width: pane.width
            height: grid.y + grid.height

            // The first panel: what the app is for, and registration.
            RoundedBox {
                id: hero
                objectName: "panel1_mc"
                x: Theme.margin
                y: layout.wide ? 28 : 40
                width: layout.width - 2 * Theme.margin
                height: heroText.y + heroText.height + (layout.wide ? 28 : 40)
                        + (layout.wide ? 0 : Theme.targetHeight + 12)
                radius: Theme.radius * 1.5
                color: Theme.brand
                Column {
                    id: heroText
                    x: layout.wide ? 48 : 36
                    y: layout.wide ? 32 : 36
                    width: layout.wide ? 720 : hero.width - 72
                    spacing: 12
                    Text {
                        width: parent.width
                        text: "Get ready for your DOT medical exam"
                        color: Theme.paper
                        font.family: Theme.font
                        font.pixelSize: Theme.titleSize
                        font.weight: Font.Medium
                        wrapMode: Text.WordWrap
                    }
                    Text {
                        width: parent.width
                        text: "Fill in your part of the exam form on your phone, keep track of your medical certificate, and find an examiner near you."
                        color: Theme.paper
                        font.family: Theme.font
                        font.pixelSize: Theme.bodySize
                        lineHeight: 1.2
                        wrapMode: Text.WordWrap
                    }
                }
                RoundedBox {
                    // A white button on the brand colour.
                    objectName: "register_mc"
                    x: layout.wide ? hero.width - width - 48 : heroText.x
                    y: layout.wide ? (hero.height - height) / 2 : hero.height - height - 36
                    width: layout.wide ? 340 : hero.width - 72
                    height: Theme.targetHeight
                    radius: Theme.radius
                    color: Theme.paper
                    activeFocusOnTab: true
                    Accessible.role: Accessible.Button
                    Accessible.name: "Create a free account"
                    Accessible.focusable: true
                    Text {
                        anchors.centerIn: parent
                        text: "Create a free account"
                        color: Theme.brand
                        font.family: Theme.font
                        font.pixelSize: Theme.bodySize
                        font.weight: Font.Medium
                    }
                }
            }

            Grid {
                id: grid
                x: Theme.margin
                y: hero.y + hero.height + Theme.gap
                columns: layout.wide ? 3 : 1
                spacing: layout.wide ? 24 : Theme.gap
                Topic {
                    objectName: "panel2_mc"
                    heading: "What Corvane does"
                    text: "Your part of the form, your certificate's dates and examiners near you, in one place."
                    LearnMore { text: "More about Corvane" }
                }
                Topic {
                    objectName: "panel3_mc"
                    heading: "Medical information"
                    text: "What the examiner checks, and what to bring for a health condition."
                    LearnMore { text: "More on medical information" }
                }
                Topic {
                    objectName: "panel4_mc"
                    heading: "Helpful reminders"
                    text: "Small steps that make exam day go smoothly."
                    LearnMore { text: "See the reminders" }
                }
                Topic {
                    objectName: "panel5_mc"
                    heading: "Our website"
                    text: "Your account works on the Corvane website too."
                    LearnMore { text: "What the website offers" }
                    CvnLink {
                        objectName: "visit_website_mc"
                        text: "Visit the website"
                    }
                }
                Topic {
                    objectName: "panel6_mc"
                    heading: "Disclaimer"
                    text: "Corvane helps you prepare. Only the medical examiner decides."
                    LearnMore { text: "Read the disclaimer" }
                }
            }
        }
    }

    // --- The learn-more panels and the dim behind them ---
    ScreenScrim {
        // The dim of a popup covers the whole screen, as under every other popup (the view
        // lies over the headers).
        objectName: "popupbg_mc"
        visible: false
        layout: layout
    }
    component AboutPanel: InfoPanel {
        portraitLayout: layout.portraitLayout
        x: layout.wide ? 60 : 24
        y: layout.wide ? 20 : 32
        width: layout.width - 2 * x
        height: layout.wide ? layout.height - 40 : Math.min(1380, layout.visibleHeight - 2 * y)
        footer: [
            CvnButton {
                objectName: "register_button_mc"
                width: layout.wide ? 340 : layout.width - 2 * 24 - 2 * Theme.margin
                text: "Create a free account"
            },
            CvnButton {
                objectName: "signin_button_mc"
                width: layout.wide ? 220 : layout.width - 2 * 24 - 2 * Theme.margin
                look: 2
                text: "Sign in"
            }
        ]
    }
    AboutPanel {
        objectName: "about_learn_more_mc"
        title: "What Corvane does"
        CvnText {
            width: parent.width
            text: "Corvane is for drivers who need the DOT medical exam. With a free account you can:"
        }
        BulletList {
            width: parent.width
            items: ["fill in your personal details and your license",
                    "list your medicines, surgeries, other health history and your doctors",
                    "answer the health questions of the form, and explain every yes",
                    "sign your part of the form",
                    "e-mail or download the completed form, or share it with your examiner or motor carrier through an access code",
                    "keep the dates of your medical certificate and who issued it",
                    "find certified medical examiners near you"]
        }
        CvnText {
            width: parent.width
            kind: "secondary"
            text: "Everything is kept in your account, so you can start on your phone and finish later."
        }
    }
    AboutPanel {
        objectName: "medical_info_learn_more_mc"
        title: "Medical information"
        CvnText {
            width: parent.width
            text: "At the exam the medical examiner goes through your health history with you and checks your vision, hearing and blood pressure, and a urine sample."
        }
        CvnText {
            width: parent.width
            text: "A medical certificate lasts at most 24 months. It can be shorter, for example 12 months with insulin-treated diabetes. The examiner decides how long. If the examiner needs more information, you have 45 days to bring it."
        }
        CvnText { width: parent.width; kind: "heading"; text: "Examiners often ask for" }
        BulletList {
            width: parent.width
            items: ["a list of your medicines, with the doses",
                    "for sleep apnea: a report that you use your CPAP machine",
                    "for diabetes: a recent A1C result, and with insulin the assessment form from the clinician who treats you",
                    "for a heart condition: your cardiologist's clearance and recent tests",
                    "the glasses, contacts or hearing aids you wear"]
        }
    }
    AboutPanel {
        objectName: "helpful_reminders_learn_more_mc"
        title: "Helpful reminders"
        BulletList {
            width: parent.width
            items: ["Bring your driver's license.",
                    "Bring your glasses, contacts or hearing aids, and wear them for the tests.",
                    "Bring a list of your medicines with the doses, and take your usual medicines that day.",
                    "Answer every question truthfully. False or missing answers can cancel your certificate.",
                    "Keep a copy of your medical certificate.",
                    "A few business days after the exam, check that your driving record shows your medical status."]
        }
    }
    AboutPanel {
        objectName: "website_learn_more_mc"
        title: "Our website"
        CvnText {
            width: parent.width
            text: "On the Corvane website you sign in with the same account. You can read the guides, see your form, and download it once it is complete."
        }
        footer: [
            CvnButton {
                objectName: "register_button_mc"
                width: layout.wide ? 340 : layout.width - 2 * 24 - 2 * Theme.margin
                text: "Create a free account"
            },
            CvnButton {
                objectName: "signin_button_mc"
                width: layout.wide ? 220 : layout.width - 2 * 24 - 2 * Theme.margin
                look: 2
                text: "Sign in"
            },
            CvnButton {
                objectName: "visit_website_mc"
                width: layout.wide ? 300 : layout.width - 2 * 24 - 2 * Theme.margin
                look: 2
                text: "Visit the website"
            }
        ]
    }
    AboutPanel {
        objectName: "disclaimer_learn_more_mc"
        title: "Disclaimer"
        CvnText {
            width: parent.width
            text: "Corvane gives general information to help you prepare for the exam. It is not medical advice, and it does not promise any result."
        }
        CvnText {
            width: parent.width
            text: "Only the certified medical examiner decides whether you qualify and for how long. Talk to your own doctor about your health."
        }
    }
}
