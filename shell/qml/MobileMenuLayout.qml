// The portrait menu: a panel at the right over a dim, with the signed-out items or the
// signed-in items (hidden at start). Scaled to the portrait width; the dim reaches past the
// bottom of the tallest phone. The panel is as high as the screen (the screen manager sets
// `visibleHeight`), and its items scroll under its title bar when the screen is shorter.
import QtQuick
import "Theme.js" as Theme

Item {
    id: layout
    property bool portraitLayout: true
    width: 720
    // A 20:9 phone's height; the dim and the panel's white reach on below for taller ones.
    height: 1596
    // How much of the layout's height the screen shows, in its own units.
    property real visibleHeight: height

    Item {
        objectName: "menu_mc"
        width: layout.width
        height: Math.min(layout.height, layout.visibleHeight)

        Rectangle {
            // The dim over the screen beside the panel.
            width: layout.width
            height: 2400
            color: Theme.scrim
        }
        Rectangle {
            id: slide
            objectName: "menu_slide_mc"
            x: layout.width - width
            width: 600
            height: parent.height
            color: Theme.paper
            Rectangle {
                y: parent.height
                width: parent.width
                height: 800
                color: Theme.paper
            }

            Rectangle {
                id: top
                width: slide.width
                height: Theme.headerHeight
                color: Theme.brand
                Text {
                    x: 32
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Menu"
                    color: Theme.paper
                    font.family: Theme.font
                    font.pixelSize: Theme.headingSize
                    font.weight: Font.Medium
                }
                Item {
                    objectName: "close_mc"
                    width: 96
                    height: 96
                    x: slide.width - width - 16
                    anchors.verticalCenter: parent.verticalCenter
                    activeFocusOnTab: true
                    Accessible.role: Accessible.Button
                    Accessible.name: "Close the menu"
                    Accessible.focusable: true
                    Icon {
                        anchors.centerIn: parent
                        name: "close"
                        size: 48
                        weight: 6
                        color: Theme.paper
                    }
                }
            }
            CvnScrollPane {
                id: items
                y: top.height
                width: slide.width
                height: slide.height - y
                contentHeight: (loggedOut.visible ? loggedOut.height : loggedIn.height) + 32
                Column {
                    id: loggedOut
                    objectName: "menu_logged_out_mc"
                    y: 16
                    width: slide.width
                    MenuItem { objectName: "sigin_mc"; width: slide.width; text: "Sign in" }
                    MenuItem { objectName: "register_mc"; width: slide.width; text: "Create an account" }
                    MenuItem { objectName: "about_mc"; width: slide.width; text: "About Corvane" }
                    MenuItem { objectName: "medical_info_mc"; width: slide.width; text: "Medical information" }
                    MenuItem { objectName: "reminders_mc"; width: slide.width; text: "Helpful reminders" }
                    MenuItem { objectName: "website_mc"; width: slide.width; text: "Our website" }
                    MenuItem { objectName: "disclaimer_mc"; width: slide.width; text: "Disclaimer" }
                }
                Column {
                    id: loggedIn
                    objectName: "menu_logged_in_mc"
                    visible: false
                    y: 16
                    width: slide.width
                    MenuItem { objectName: "dashboard_mc"; width: slide.width; text: "Dashboard" }
                    MenuItem { objectName: "things_you_should_know_mc"; width: slide.width; text: "Things you should know" }
                    MenuItem { objectName: "my_current_certification_mc"; width: slide.width; text: "My medical certificate" }
                    MenuItem { objectName: "your_form_button_mc"; width: slide.width; text: "Your exam form" }
                    MenuItem { objectName: "find_examiner_mc"; width: slide.width; text: "Find an examiner" }
                    MenuItem { objectName: "signout_mc"; width: slide.width; text: "Sign out"; chevron: false }
                }
            }
        }
    }
}
