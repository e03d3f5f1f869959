// Change location: a panel over the examiner list that searches near a typed city and a
// chosen state, or near where the phone is now. Landscape stands under the logo bar,
// centred; portrait takes the place of the portrait list, under the header.
import QtQuick
import "../../shell/qml"
import "../../shell/qml/Theme.js" as Theme

Item {
    id: layout
    property bool portraitLayout: false
    readonly property bool wide: !portraitLayout
    width: wide ? 1280 : 720
    height: wide ? 500 : 870

    RoundedBox {
        id: panel
        objectName: "location_panel_mc"
        readonly property real inset: layout.wide ? 56 : Theme.margin
        readonly property real inner: width - 2 * inset
        x: layout.wide ? (layout.width - width) / 2 : 24
        y: layout.wide ? (layout.height - height) / 2 : 24
        width: layout.wide ? 1080 : layout.width - 48
        height: current.y + current.height + (layout.wide ? 32 : 44)
        radius: Theme.radius * 1.5
        color: Theme.paper
        border.width: Theme.borderWidth
        border.color: Theme.border
        Accessible.role: Accessible.Dialog
        Accessible.name: title.text

        // The brand stripe along the top edge, as on every popup.
        RoundedBox {
            width: panel.width
            height: 12
            radius: panel.radius
            color: Theme.brand
            Rectangle { y: 6; width: parent.width; height: 6; color: Theme.brand }
        }
        CvnText {
            id: title
            x: panel.inset
            y: layout.wide ? 28 : 44
            width: close.x - x - 16
            kind: "title"
            text: "Change location"
            Accessible.role: Accessible.Heading
        }
        CloseButton {
            id: close
            objectName: "close_mc"
            x: panel.width - width - 20
            y: 24
            accessibleName: "Close and go back to the examiner list"
        }
        CvnText {
            id: intro
            x: panel.inset
            y: title.y + title.height + (layout.wide ? 6 : 10)
            width: panel.inner
            kind: "secondary"
            // One line in landscape, where the panel must stay within the layout's height.
            text: layout.wide ? "Search near a city, or near where you are now."
                              : "Find examiners near a city of your choice, or near where you are now."
        }

        // City and state: side by side in landscape, one under the other in portrait.
        Grid {
            id: place
            x: panel.inset
            y: intro.y + intro.height + (layout.wide ? 20 : Theme.gap)
            columns: layout.wide ? 2 : 1
            columnSpacing: 32
            rowSpacing: Theme.gap
            readonly property real cityWidth: layout.wide ? 520 : panel.inner
            readonly property real stateWidth: layout.wide ? panel.inner - cityWidth - 32 : panel.inner

            Column {
                spacing: 8
                CvnText { kind: "label"; lineHeight: 1.0; text: "City" }
                CvnTextField {
                    objectName: "city_txt"
                    width: place.cityWidth
                    label: "City"
                    placeholder: "City name"
                    maximumLength: 50
                    inputMethodHints: Qt.ImhNoPredictiveText
                }
            }
            Column {
                spacing: 8
                CvnText { kind: "label"; lineHeight: 1.0; text: "State" }
                SelectionList {
                    objectName: "state_cb"
                    width: place.stateWidth
                    label: "State"
                    placeholder: "Select a state"
                }
            }
        }

        // Landscape: both buttons in one row. Portrait: the search, "or", then the position.
        CvnButton {
            id: save
            objectName: "save_mc"
            x: panel.inset
            y: place.y + place.height + (layout.wide ? 24 : 40)
            width: layout.wide ? 380 : panel.inner
            text: "Search near this city"
            accessibleName: "Search for examiners near this city"
        }
        CvnText {
            id: or
            visible: !layout.wide
            x: panel.inset
            y: save.y + save.height + 16
            width: panel.inner
            height: visible ? implicitHeight : 0
            horizontalAlignment: Text.AlignHCenter
            kind: "secondary"
            text: "or"
        }
        CvnButton {
            id: current
            objectName: "get_current_location_mc"
            x: layout.wide ? save.x + save.width + 24 : panel.inset
            y: layout.wide ? save.y : or.y + or.height + 16
            width: layout.wide ? panel.inner - save.width - 24 : panel.inner
            look: 1
            lookStyles: ["secondary"]
            text: "Use my current location"
            accessibleName: "Search near my current location"
        }
    }
}
