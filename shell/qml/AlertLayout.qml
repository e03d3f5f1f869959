// The alert box: a title, a formatted message and one close button.
import QtQuick
import "Theme.js" as Theme

Rectangle {
    id: layout
    property bool portraitLayout: false
    width: portraitLayout ? 720 : 1000
    height: portraitLayout ? 640 : 480
    radius: Theme.radius
    color: Theme.paper
    border.color: Theme.border
    border.width: 2

    CvnText {
        objectName: "alerttitle_txt"
        x: Theme.margin
        y: Theme.margin
        width: layout.width - 2 * Theme.margin
        font.pixelSize: Theme.headingSize
        font.weight: Font.Medium
    }
    CvnText {
        objectName: "alert_txt"
        x: Theme.margin
        y: Theme.margin + 80
        width: layout.width - 2 * Theme.margin
        textFormat: Text.StyledText
    }
    CvnButton {
        objectName: "close_btn"
        x: (layout.width - width) / 2
        y: layout.height - height - Theme.margin
        text: "Close"
    }
}
