// Personal information: name, address, phone, birth date and license, in both orientations.
import QtQuick
import "../../shell/qml"
import "../../shell/qml/Theme.js" as Theme
import "components"

Rectangle {
    id: layout
    property bool portraitLayout: false
    readonly property bool wide: !portraitLayout
    width: wide ? 1280 : 720
    height: wide ? 640 : 1490
    color: Theme.screen
    // How much of the layout the screen shows (set by the screen manager). In portrait the
    // Save button stays above the bottom edge and the fields scroll above it.
    property real visibleHeight: height
    readonly property real saveY: Math.min(1387, visibleHeight - Theme.targetHeight - 16)

    Rectangle {
        objectName: "bg_mc"
        width: layout.width
        height: Math.min(layout.height, layout.visibleHeight)
        color: Theme.screen
    }

    CvnText {
        id: title
        x: Theme.margin
        y: layout.wide ? 24 : 32
        width: layout.wide ? 760 : layout.width - 2 * Theme.margin
        kind: "title"
        text: "Personal information"
        Accessible.role: Accessible.Heading
    }
    CvnText {
        id: intro
        x: Theme.margin
        y: title.y + title.height + 8
        width: title.width
        kind: "secondary"
        text: "Your details as they go on the exam form."
    }

    CvnButton {
        objectName: "save_mc"
        x: layout.wide ? layout.width - Theme.margin - width : Theme.margin
        y: layout.wide ? 24 : layout.saveY
        width: layout.wide ? 240 : 420
        text: "Save"
        accessibleName: "Save your personal information"
    }
    InlineNote {
        objectName: "personal_save_message_mc"
        kind: "success"
        x: layout.wide ? 820 : 484
        y: (layout.wide ? 24 : layout.saveY) + (Theme.targetHeight - height) / 2
        width: layout.wide ? 192 : 196
        text: "Saved"
    }

    Rectangle {
        // Marks where the scrolling fields begin.
        visible: layout.wide
        x: Theme.margin
        y: pane.y - 2
        width: layout.width - 2 * Theme.margin
        height: 2
        color: Theme.border
    }
    // The fields scroll under the title; in portrait they end above the Save button.
    CvnScrollPane {
        id: pane
        x: 0
        y: intro.y + intro.height + (layout.wide ? 16 : 24)
        width: layout.width
        height: layout.wide ? layout.height - y : layout.saveY - 16 - y
        contentHeight: fields.y + fields.height + (layout.wide ? 40 : 0)

        Item {
            id: fields
            x: Theme.margin
            y: layout.wide ? 20 : 0
            width: layout.width - 2 * Theme.margin
            // The last row holds two lists with a gloss under each.
            height: layout.wide ? 5 * pitch + 64 : 7 * pitch + 250

            readonly property real pitch: 148

            // Landscape rows (4 across); portrait rows (2 across) follow in the second branch.
            FieldBlock {
                name: "first_name_txt"
                label: "First name"
                x: 0
                y: 0
                width: layout.wide ? 350 : 440
                maximumLength: 50
                input.inputMethodHints: Qt.ImhNoPredictiveText
            }
            FieldBlock {
                name: "middle_initial_txt"
                label: "Middle initial"
                x: layout.wide ? 378 : 464
                y: 0
                width: layout.wide ? 170 : 176
                maximumLength: 1
                restrict: "A-Za-z"
                input.inputMethodHints: Qt.ImhPreferUppercase | Qt.ImhNoPredictiveText
            }
            FieldBlock {
                name: "last_name_txt"
                label: "Last name"
                x: layout.wide ? 576 : 0
                y: layout.wide ? 0 : fields.pitch
                width: layout.wide ? 350 : fields.width
                maximumLength: 50
                input.inputMethodHints: Qt.ImhNoPredictiveText
            }
            ListBlock {
                name: "gender_cb"
                label: "Gender"
                accessibleName: "Your gender"
                placeholder: "Choose"
                x: layout.wide ? 954 : 436
                y: layout.wide ? 0 : 5 * fields.pitch
                width: layout.wide ? 246 : 204
            }

            FieldBlock {
                name: "address_txt"
                label: "Street address"
                x: 0
                y: layout.wide ? fields.pitch : 2 * fields.pitch
                width: layout.wide ? 480 : fields.width
                maximumLength: 100
            }
            FieldBlock {
                name: "city_txt"
                label: "City"
                x: layout.wide ? 508 : 0
                y: layout.wide ? fields.pitch : 3 * fields.pitch
                width: layout.wide ? 324 : 300
                maximumLength: 50
            }
            ListBlock {
                name: "state_cb"
                label: "State"
                accessibleName: "The state you live in"
                placeholder: "Choose a state"
                x: layout.wide ? 860 : 324
                y: layout.wide ? fields.pitch : 3 * fields.pitch
                width: layout.wide ? 340 : 316
            }

            FieldBlock {
                name: "zip_txt"
                label: "ZIP code"
                x: 0
                y: layout.wide ? 2 * fields.pitch : 4 * fields.pitch
                width: 200
                maximumLength: 10
                restrict: "0-9\\-"
                inputMethodHints: Qt.ImhPreferNumbers
            }
            PhoneBlock {
                label: "Phone"
                x: layout.wide ? 228 : 224
                y: layout.wide ? 2 * fields.pitch : 4 * fields.pitch
                width: layout.wide ? 440 : 416
            }
            DateBlock {
                label: "Date of birth"
                monthName: "dob_month_txt"
                dayName: "dob_day_txt"
                yearName: "dob_year_txt"
                x: layout.wide ? 696 : 0
                y: layout.wide ? 2 * fields.pitch : 5 * fields.pitch
                width: 412
            }

            FieldBlock {
                name: "license_number_txt"
                label: "Driver's license number"
                x: 0
                y: layout.wide ? 3 * fields.pitch : 6 * fields.pitch
                width: 340
                maximumLength: 20
                restrict: "A-Za-z0-9\\- "
                input.inputMethodHints: Qt.ImhPreferUppercase | Qt.ImhNoPredictiveText
            }
            ListBlock {
                name: "issuing_state_cb"
                label: "Issuing state"
                accessibleName: "The state that issued your license"
                placeholder: "Choose a state"
                x: 364
                y: layout.wide ? 3 * fields.pitch : 6 * fields.pitch
                width: layout.wide ? 340 : 276
            }

            ListBlock {
                name: "clp_cdl_cb"
                label: "CLP or CDL applicant or holder?"
                placeholder: "Choose"
                accessibleName: "Are you applying for or holding a CLP or CDL?"
                hint: "CLP: commercial learner's permit. CDL: commercial driver's license."
                x: 0
                y: layout.wide ? 4 * fields.pitch : 7 * fields.pitch
                width: layout.wide ? 560 : 308
                listWidth: layout.wide ? 260 : 308
            }
            ListBlock {
                name: "certificate_2years_cb"
                label: layout.wide ? "Certificate ever issued for less than 2 years?"
                                   : "Certificate ever issued for under 2 years?"
                placeholder: "Choose"
                accessibleName: "Has your medical certificate ever been issued for less than 2 years?"
                hint: "For example, an examiner certified you for 1 year because of blood pressure."
                x: layout.wide ? 588 : 332
                y: layout.wide ? 4 * fields.pitch : 7 * fields.pitch
                width: layout.wide ? 612 : 308
                listWidth: layout.wide ? 260 : 308
            }
        }
    }
}
