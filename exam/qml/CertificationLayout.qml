// Medical certificate: the dates of the current certificate and the examiner who issued it.
import QtQuick
import "../../shell/qml"
import "../../shell/qml/Theme.js" as Theme
import "components"

Rectangle {
    id: layout
    property bool portraitLayout: false
    readonly property bool wide: !portraitLayout
    readonly property real pitch: wide ? 140 : 148
    // Where the two groups start: side by side in landscape, one under the other in portrait.
    readonly property real datesTop: wide ? 147 : intro.y + intro.height + Theme.gap
    readonly property real examinerX: wide ? 520 : Theme.margin
    readonly property real examinerTop: wide ? 147 : datesTop + 60 + 2 * pitch + 16
    readonly property real examinerWidth: wide ? 720 : width - 2 * Theme.margin
    // Portrait: where Save stands when the screen shows the whole page.
    readonly property real designedSaveY: examinerTop + 56 + 4 * pitch + 8
    width: wide ? 1280 : 720
    height: wide ? 640 : 1400
    color: Theme.screen
    // How much of the layout the screen shows (set by the screen manager). In portrait Save
    // stays above the bottom edge and the fields scroll above it.
    property real visibleHeight: height
    readonly property real saveY: Math.min(designedSaveY, visibleHeight - Theme.targetHeight - 16)

    Rectangle {
        objectName: layout.wide ? "certification_bg_mc" : "bg_mc"
        width: layout.width
        height: layout.wide ? layout.height : Math.min(layout.height, layout.visibleHeight)
        color: Theme.screen
    }

    CvnText {
        id: title
        x: Theme.margin
        y: layout.wide ? 20 : 32
        width: layout.width - 2 * Theme.margin
        kind: "title"
        text: "Medical certificate"
        Accessible.role: Accessible.Heading
    }
    CvnText {
        id: intro
        x: Theme.margin
        y: title.y + title.height + (layout.wide ? 4 : 8)
        width: title.width
        kind: "secondary"
        text: layout.wide ? "The dates on your current certificate, and the examiner who issued it."
                          : "The dates on your current certificate, and who issued it."
    }

    component Heading: CvnText {
        kind: "heading"
        height: 48
        Accessible.role: Accessible.Heading
    }

    // Portrait: the fields scroll between the intro and Save.
    CvnScrollPane {
        id: pane
        visible: !layout.wide
        y: layout.datesTop - 8
        width: layout.width
        height: Math.max(0, layout.saveY - 16 - y)
        contentHeight: layout.designedSaveY - 16 - y
    }
    Item {
        // The fields, drawn in the layout's units: in portrait inside the pane, moved up by
        // the pane's place.
        id: fields
        parent: layout.wide ? layout : pane.contentItem
        y: layout.wide ? 0 : -pane.y
        width: layout.width
        height: layout.height

        // Your certificate
        Heading {
            x: Theme.margin
            y: layout.datesTop
            text: "Your certificate"
        }
        DateBlock {
            label: "Date of your last exam"
            monthName: "last_exam_month_txt"
            dayName: "last_exam_day_txt"
            yearName: "last_exam_year_txt"
            monthHintName: "exam_month_hint_mc"
            dayHintName: "exam_day_hint_mc"
            yearHintName: "exam_year_hint_mc"
            x: Theme.margin
            y: layout.datesTop + 56
            width: 412
        }
        DateBlock {
            label: "Certificate expires on"
            monthName: "expiration_month_txt"
            dayName: "expiration_day_txt"
            yearName: "expiration_year_txt"
            monthHintName: "exp_month_hint_mc"
            dayHintName: "exp_day_hint_mc"
            yearHintName: "exp_year_hint_mc"
            x: Theme.margin
            y: layout.datesTop + 56 + layout.pitch
            width: 412
        }

        // The examiner who issued it
        Heading {
            x: layout.examinerX
            y: layout.examinerTop
            text: "Examiner who issued it"
        }
        FieldBlock {
            name: "examiner_name_txt"
            label: "Examiner's name"
            x: layout.examinerX
            y: layout.examinerTop + 56
            width: layout.examinerWidth
            maximumLength: 100
        }
        FieldBlock {
            name: "examiner_address_txt"
            label: "Street address"
            accessibleName: "Examiner's street address"
            x: layout.examinerX
            y: layout.examinerTop + 56 + layout.pitch
            width: layout.wide ? 420 : layout.examinerWidth
            maximumLength: 100
        }
        FieldBlock {
            name: "examiner_city_txt"
            label: "City"
            accessibleName: "Examiner's city"
            x: layout.examinerX + (layout.wide ? 444 : 0)
            y: layout.examinerTop + 56 + (layout.wide ? 1 : 2) * layout.pitch
            width: layout.wide ? 276 : 360
            maximumLength: 50
        }
        FieldBlock {
            id: state
            name: "examiner_state_txt"
            label: "State"
            accessibleName: "Examiner's state, 2 letters"
            x: layout.examinerX + (layout.wide ? 0 : 384)
            y: layout.examinerTop + 56 + 2 * layout.pitch
            width: layout.wide ? 170 : 256
            maximumLength: 2
            restrict: "A-Za-z"
            input.inputMethodHints: Qt.ImhPreferUppercase | Qt.ImhNoPredictiveText
            CvnText {
                objectName: "state_hint_mc"
                parent: state.input
                x: state.input.leftPadding
                anchors.verticalCenter: parent.verticalCenter
                text: "e.g. TX"
                color: Theme.inkSecondary
            }
        }
        FieldBlock {
            name: "examiner_zip_txt"
            label: "ZIP code"
            accessibleName: "Examiner's ZIP code"
            x: layout.examinerX + (layout.wide ? 194 : 0)
            y: layout.examinerTop + 56 + (layout.wide ? 2 : 3) * layout.pitch
            width: layout.wide ? 200 : 240
            maximumLength: 10
            inputMethodHints: Qt.ImhPreferNumbers
        }
        FieldBlock {
            name: "examiner_phone_txt"
            label: "Phone"
            accessibleName: "Examiner's phone number"
            x: layout.examinerX + (layout.wide ? 418 : 264)
            y: layout.examinerTop + 56 + (layout.wide ? 2 : 3) * layout.pitch
            width: layout.wide ? 302 : 376
            maximumLength: 20
            inputMethodHints: Qt.ImhDialableCharactersOnly
        }
    }

    // Save sits under the dates in landscape and under the examiner in portrait.
    CvnButton {
        id: save
        objectName: "save_mc"
        x: Theme.margin
        y: layout.wide ? layout.datesTop + 56 + 2 * layout.pitch + 44 : layout.saveY
        width: layout.wide ? 240 : 420
        text: "Save"
        accessibleName: "Save your certificate details"
    }
    InlineNote {
        objectName: "certification_save_message_mc"
        kind: "success"
        x: save.x + save.width + 24
        y: save.y + (save.height - height) / 2
        width: layout.wide ? 176 : 196
        text: "Saved"
    }
}
