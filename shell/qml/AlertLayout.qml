// The alert box: a title, a formatted message (scrolls when long) and one close button.
// Designed at 0.9 of the screen's design width, so its text matches the screens' text.
import QtQuick
import "Theme.js" as Theme

PopupFrame {
    id: layout
    width: portraitLayout ? 648 : 1152
    height: portraitLayout ? 760 : 540

    headingItem.objectName: "alerttitle_txt"
    headingItem.kind: "heading"

    CvnScrollPane {
        id: pane
        x: layout.inset
        y: layout.contentTop
        width: layout.width - 2 * layout.inset
        height: closeButton.y - Theme.gap - y
        contentHeight: message.height
        CvnText {
            id: message
            objectName: "alert_txt"
            width: pane.width - 16
            textFormat: Text.StyledText
        }
    }
    CvnButton {
        id: closeButton
        objectName: "close_btn"
        x: layout.portraitLayout ? layout.inset : layout.width - width - layout.inset
        y: layout.height - height - 40
        width: layout.portraitLayout ? layout.width - 2 * layout.inset : 320
        text: "Close"
        accessibleName: "Close this message"
    }
}
