// A round mark with three looks: 1 to do (grey open circle), 2 done (green tick on a green
// disc), 3 error (red "!").
import QtQuick
import "Theme.js" as Theme

Item {
    id: mark
    property int look: 1
    width: 56
    height: 56
    Accessible.role: Accessible.Indicator
    Accessible.name: look === 2 ? "Done" : look === 3 ? "Needs attention" : "To do"

    Icon {
        anchors.centerIn: parent
        size: Math.min(mark.width, mark.height)
        name: mark.look === 2 ? "done" : mark.look === 3 ? "alert" : "circle"
        color: mark.look === 2 ? Theme.success : mark.look === 3 ? Theme.error
                               : Theme.borderStrong
    }
}
