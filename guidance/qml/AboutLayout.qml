// About Corvane, for a visitor who has not signed in: six panels (the first leads to
// registration, five open a learn-more panel) in a pane that scrolls, and the five learn-more
// panels over a dim, all hidden at first. The words come from the reviewable texts: the
// controller fills the first panel's `heading_txt` and `text_txt` and every `text_mc`.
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

    Rectangle {
        objectName: "bg_mc"
        width: layout.width
        height: Math.min(layout.height, layout.visibleHeight)
        color: Theme.screen
    }

    // A panel of the page: its words (a heading and a line or two), and its controls at the
    // foot, which in landscape sits at the bottom of the card.
    component Topic: Card {
        id: topic
        default property alias controls: foot.data
        width: layout.wide ? (layout.width - 2 * Theme.margin - (grid.columns - 1) * grid.spacing)
                             / grid.columns
                           : layout.width - 2 * Theme.margin
        height: foot.y + foot.height + (layout.wide ? 16 : 28)
        ContentBlocks {
            id: words
            objectName: "text_mc"
            x: 28
            y: 24
            width: topic.width - 56
            spacing: 10 * layout.textScale
            textScale: layout.textScale
        }
        Flow {
            id: foot
            x: 20
            y: layout.wide ? Math.max(words.y + words.height + 12, 350 - 16 - height)
                           : words.y + words.height + 12
            width: topic.width - 40
            spacing: 16
        }
    }
    component LearnMore: CvnLink {
        objectName: "learn_more_mc"
        text: "Learn more"
        font.pixelSize: 32 * layout.textScale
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
                height: layout.wide
                        ? Math.max(heroText.y + heroText.height + 28, register.height + 56)
                        : register.y + register.height + 36
                radius: Theme.radius * 1.5
                color: Theme.brand
                Column {
                    id: heroText
                    x: layout.wide ? 48 : 36
                    y: layout.wide ? 32 : 36
                    width: layout.wide ? hero.width - register.width - 144 : hero.width - 72
                    spacing: 12
                    Text {
                        objectName: "heading_txt"
                        width: parent.width
                        color: Theme.paper
                        font.family: Theme.font
                        font.pixelSize: Theme.titleSize * layout.textScale
                        font.weight: Font.Medium
                        wrapMode: Text.WordWrap
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    Text {
                        objectName: "text_txt"
                        width: parent.width
                        color: Theme.paper
                        font.family: Theme.font
                        font.pixelSize: Theme.bodySize * layout.textScale
                        lineHeight: 1.2
                        wrapMode: Text.WordWrap
                    }
                }
                RoundedBox {
                    // A white button on the brand colour.
                    id: register
                    objectName: "register_mc"
                    x: layout.wide ? hero.width - width - 48 : heroText.x
                    y: layout.wide ? (hero.height - height) / 2 : heroText.y + heroText.height + 24
                    width: layout.wide ? 340 * Math.min(layout.textScale, 1.5) : hero.width - 72
                    height: Math.max(Theme.targetHeight, registerLabel.implicitHeight + 32)
                    radius: Theme.radius
                    color: Theme.paper
                    activeFocusOnTab: true
                    Accessible.role: Accessible.Button
                    Accessible.name: registerLabel.text
                    Accessible.focusable: true
                    Rectangle {
                        // The keyboard focus ring, just outside the button.
                        visible: register.activeFocus
                        anchors.fill: parent
                        anchors.margins: -8
                        radius: register.radius + 6
                        color: "transparent"
                        border.width: 4
                        border.color: Theme.accentFill
                    }
                    Text {
                        id: registerLabel
                        anchors.centerIn: parent
                        width: Math.min(implicitWidth, register.width - 32)
                        horizontalAlignment: Text.AlignHCenter
                        text: "Create a free account"
                        color: Theme.brand
                        font.family: Theme.font
                        font.pixelSize: Theme.bodySize * layout.textScale
                        font.weight: Font.Medium
                        wrapMode: Text.WordWrap
                    }
                }
            }

            Grid {
                id: grid
                x: Theme.margin
                y: hero.y + hero.height + Theme.gap
                // Three cards a row, two when the system's text is large.
                columns: layout.wide ? (layout.textScale > 1.3 ? 2 : 3) : 1
                spacing: layout.wide ? 24 : Theme.gap
                Topic {
                    objectName: "panel2_mc"
                    LearnMore { accessibleName: "Learn more about Corvane" }
                }
                Topic {
                    objectName: "panel3_mc"
                    LearnMore { accessibleName: "Learn more: medical information" }
                }
                Topic {
                    objectName: "panel4_mc"
                    LearnMore { accessibleName: "Learn more: helpful reminders" }
                }
                Topic {
                    objectName: "panel5_mc"
                    LearnMore { accessibleName: "Learn more about the website" }
                    CvnLink {
                        objectName: "visit_website_mc"
                        text: "Visit the website"
                        font.pixelSize: 32 * layout.textScale
                    }
                }
                Topic {
                    objectName: "panel6_mc"
                    LearnMore { accessibleName: "Read the disclaimer" }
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
    component PanelButton: GuideButton {
        // Landscape: up to three a row; portrait: one a row, the row's width.
        width: layout.wide ? Math.min(300 * layout.textScale, (layout.width - 2 * 60 - 2 * 56 - 40) / 3)
                           : parent ? parent.width : 560
        textScale: layout.textScale
    }
    component AboutPanel: InfoPanel {
        id: aboutPanel
        // The website panel's own way to the website.
        property bool withWebsite: false
        portraitLayout: layout.portraitLayout
        textScale: layout.textScale
        x: layout.wide ? 60 : 24
        y: layout.wide ? 20 : 32
        width: layout.width - 2 * x
        height: layout.wide ? layout.height - 40 : layout.visibleHeight - 2 * y
        ContentBlocks {
            objectName: "text_mc"
            width: parent ? parent.width : 560
            textScale: layout.textScale
        }
        Flow {
            // At the foot; with large text, after the words, where the pane scrolls to it.
            parent: layout.textScale > 1.3 ? aboutPanel.bodyColumn : aboutPanel.footRow
            width: parent ? parent.width : 560
            spacing: 20
            PanelButton {
                objectName: "register_button_mc"
                text: "Create a free account"
            }
            PanelButton {
                objectName: "signin_button_mc"
                look: 2
                text: "Sign in"
            }
            PanelButton {
                objectName: "visit_website_mc"
                visible: aboutPanel.withWebsite
                look: 2
                text: "Visit the website"
            }
        }
    }
    AboutPanel { objectName: "about_learn_more_mc" }
    AboutPanel { objectName: "medical_info_learn_more_mc" }
    AboutPanel { objectName: "helpful_reminders_learn_more_mc" }
    AboutPanel { objectName: "website_learn_more_mc"; withWebsite: true }
    AboutPanel { objectName: "disclaimer_learn_more_mc" }
}
