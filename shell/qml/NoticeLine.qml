// A notice under the header: what the app could not do, in a line or two, with a close
// control. It blocks nothing: the screen under it stays usable.
import QtQuick
import "Theme.js" as Theme

Rectangle {
    id: line
    property bool portraitLayout: true
    width: portraitLayout ? 720 : 1280
    height: Math.max(Theme.rowHeight, message.implicitHeight + 2 * Theme.gap)
    color: Theme.ink
    Accessible.role: Accessible.AlertMessage
    Accessible.name: message.text

    CvnText {
        id: message
        objectName: "notice_txt"
        x: Theme.margin
        width: close.x - x - Theme.smallGap
        anchors.verticalCenter: parent.verticalCenter
        color: Theme.paper
    }
    CloseButton {
        id: close
        objectName: "notice_close_mc"
        x: parent.width - width - Theme.smallGap
        anchors.verticalCenter: parent.verticalCenter
        color: Theme.paper
        accessibleName: "Dismiss the notice"
    }
}
