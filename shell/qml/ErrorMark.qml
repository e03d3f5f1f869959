// A red "!" beside a control that needs attention; hidden until a controller shows it.
import QtQuick
import "Theme.js" as Theme

Icon {
    visible: false
    name: "alert"
    size: 44
    color: Theme.error
    Accessible.role: Accessible.Indicator
    Accessible.name: "Needs attention"
}
