// The licence agreement popup: the agreement in a scrolling text and a close button.
import QtQuick
import "../../shell/qml"
import "../../shell/qml/Theme.js" as Theme

Rectangle {
    id: layout
    property bool portraitLayout: false
    width: portraitLayout ? 720 : 1280
    height: portraitLayout ? 1100 : 720
    color: Theme.paper
    border.color: Theme.border
    border.width: 2

    CvnText {
        id: heading
        x: Theme.margin
        y: Theme.margin
        text: "Licence agreement"
        font.pixelSize: Theme.titleSize
        font.weight: Font.Medium
    }
    Flickable {
        id: pane
        objectName: "eula_sb"
        x: Theme.margin
        y: heading.y + heading.height + Theme.gap
        width: layout.width - 2 * Theme.margin
        height: layout.height - y - closeButton.height - 2 * Theme.margin
        contentHeight: agreement.height
        clip: true
        CvnText {
            id: agreement
            objectName: "eula_txt"
            width: pane.width
        }
    }
    CvnButton {
        id: closeButton
        objectName: "close_btn"
        x: (layout.width - width) / 2
        y: layout.height - height - Theme.margin
        text: "Accept and close"
    }
}
