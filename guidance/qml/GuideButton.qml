// A button of the guidance screens: its label follows the system's font scale, wraps, and
// the button grows to hold it.
import QtQuick
import "../../shell/qml"

CvnButton {
    property real textScale: 1
    font.pixelSize: 32 * textScale
    height: Math.max(96, label.implicitHeight + 32)
    label.maximumLineCount: 4
}
