// Medical history: medicines, surgeries, other history and treating doctors. Landscape shows
// one page at a time under four tabs; portrait shows the four one under the other, in a pane
// that scrolls above the Save button when the screen does not show them all.
import QtQuick
import "../../shell/qml"
import "../../shell/qml/Theme.js" as Theme

Rectangle {
    id: layout
    property bool portraitLayout: false
    readonly property bool wide: !portraitLayout
    readonly property real tabWidth: (width - 2 * Theme.margin - 3 * 16) / 4
    readonly property real tabsTop: 144
    readonly property real pagesTop: intro.y + intro.height + (wide ? 0 : Theme.gap)
    readonly property real portraitPitch: 276
    // Where Save stands in portrait when the screen shows the whole page.
    readonly property real designedSaveY: pagesTop + 4 * portraitPitch + 4
    width: wide ? 1280 : 720
    height: wide ? 640 : 1430
    color: Theme.screen
    // How much of the layout the screen shows (set by the screen manager). In portrait Save
    // stays above the bottom edge and the pages scroll above it.
    property real visibleHeight: height
    readonly property real shownHeight: wide ? height : Math.min(height, visibleHeight)
    readonly property real saveY: wide ? 20
                                       : Math.min(designedSaveY,
                                                  visibleHeight - Theme.targetHeight - 16)

    Rectangle {
        objectName: "bg_mc"
        width: layout.width
        height: layout.shownHeight
        color: Theme.screen
    }
    Item {
        // Empty space around the fields: a tap here closes the keyboard.
        objectName: "covers_mc"
        visible: !layout.wide
        width: layout.width
        height: layout.shownHeight
    }

    CvnText {
        id: title
        x: Theme.margin
        y: layout.wide ? 20 : 32
        width: layout.wide ? 860 : layout.width - 2 * Theme.margin
        kind: "title"
        text: "Medical history"
        Accessible.role: Accessible.Heading
    }
    CvnText {
        id: intro
        x: Theme.margin
        y: title.y + title.height + (layout.wide ? 4 : 8)
        width: title.width
        kind: "secondary"
        text: layout.wide ? "What you take, what you have had done, and who treats you."
                          : "What you take, what you have had done, and who treats you."
    }

    // The tabs of the landscape pages; the page on show marks its own tab.
    component Tab: CvnButton {
        visible: layout.wide
        y: layout.tabsTop
        width: layout.tabWidth
        look: 4
    }
    Tab {
        objectName: "button1_mc"
        x: Theme.margin
        text: "Medicines"
        accessibleName: "Show medicines"
    }
    Tab {
        objectName: "button2_mc"
        x: Theme.margin + layout.tabWidth + 16
        text: "Surgeries"
        accessibleName: "Show surgeries"
    }
    Tab {
        objectName: "button3_mc"
        x: Theme.margin + 2 * (layout.tabWidth + 16)
        text: "Other history"
        accessibleName: "Show other health history"
    }
    Tab {
        objectName: "button4_mc"
        x: Theme.margin + 3 * (layout.tabWidth + 16)
        text: "Your doctors"
        accessibleName: "Show treating doctors"
    }

    // The portrait pages scroll here, between the intro and Save.
    CvnScrollPane {
        id: pane
        visible: !layout.wide
        x: 0
        y: layout.pagesTop
        width: layout.width
        height: Math.max(0, layout.saveY - 16 - y)
        contentHeight: 4 * layout.portraitPitch - 20
    }

    // One page: a heading, a line saying what goes in, and the text. In landscape all four
    // pages share one place under the tabs; in portrait they follow each other in the pane.
    component Page: Item {
        id: page
        property int index: 0
        property string tabText
        property alias heading: heading.text
        property alias help: help.text
        property alias fieldName: area.objectName
        property alias placeholder: area.placeholder
        parent: layout.wide ? layout : pane.contentItem
        x: Theme.margin
        y: layout.wide ? layout.tabsTop : index * layout.portraitPitch
        width: layout.width - 2 * Theme.margin
        height: layout.wide ? layout.height - layout.tabsTop - 24 : layout.portraitPitch - 20

        RoundedBox {
            // The tab of the page on show, filled, over the tab itself (taps pass through).
            visible: layout.wide
            x: page.index * (layout.tabWidth + 16)
            y: 0
            width: layout.tabWidth
            height: Theme.targetHeight
            radius: Theme.radius
            color: Theme.brand
            Accessible.ignored: true
            CvnText {
                anchors.centerIn: parent
                text: page.tabText
                color: Theme.paper
                font.weight: Font.Medium
            }
        }
        CvnText {
            id: heading
            visible: !layout.wide
            width: page.width
            kind: "label"
            lineHeight: 1.0
            Accessible.role: Accessible.Heading
        }
        CvnText {
            id: help
            y: layout.wide ? Theme.targetHeight + 26 : heading.height + 2
            width: page.width
            kind: "secondary"
            maximumLineCount: layout.wide ? 2 : 1
            elide: Text.ElideRight
        }
        CvnTextArea {
            id: area
            y: help.y + help.height + 8
            width: page.width
            height: page.height - y
            label: heading.text
        }
    }

    Page {
        objectName: "medications_mc"
        index: 0
        tabText: "Medicines"
        heading: "Medicines you take"
        fieldName: "medications_txt"
        help: layout.wide ? "Each medicine you take, with its dose and how often. Include ones bought without a prescription."
                          : "Each medicine, its dose and how often."
        placeholder: "For example: Lisinopril 10 mg, once a day"
    }
    Page {
        objectName: "surgeries_mc"
        visible: !layout.wide
        index: 1
        tabText: "Surgeries"
        heading: "Surgeries"
        fieldName: "surgeries_txt"
        help: layout.wide ? "Each operation you have had, with the year and what it was for."
                          : "Each operation, the year and what for."
        placeholder: "For example: knee surgery, 2019"
    }
    Page {
        objectName: "other_mc"
        visible: !layout.wide
        index: 2
        tabText: "Other history"
        heading: "Other health history"
        fieldName: "other_txt"
        help: layout.wide ? "Any other illness, injury or condition the examiner should know about."
                          : "Other illnesses, injuries or conditions."
    }
    Page {
        objectName: "treating_providers_mc"
        visible: !layout.wide
        index: 3
        tabText: "Your doctors"
        heading: "Doctors who treat you"
        fieldName: "treating_providers_txt"
        help: layout.wide ? "Each doctor or clinic that treats you: the name, what for, and a phone number."
                          : "Name, what for, and a phone number."
        placeholder: "For example: Dr. Ana Ruiz, heart, 555-0100"
    }

    CvnButton {
        id: save
        objectName: "save_mc"
        x: layout.wide ? layout.width - Theme.margin - width : Theme.margin
        y: layout.saveY
        width: layout.wide ? 240 : 420
        text: "Save"
        accessibleName: "Save your medical history"
    }
    InlineNote {
        objectName: "medical_history_save_message_mc"
        kind: "success"
        x: layout.wide ? save.x - width - 24 : save.x + save.width + 24
        y: save.y + (save.height - height) / 2
        width: layout.wide ? 150 : 196
        text: "Saved"
    }
}
