// Your exam form: the same file serves the landscape and the portrait instance.
import QtQuick
import "../../shell/qml"

PlaceholderLayout {
    // true for the landscape panel inside the dashboard layout
    property bool panel: false
    title: "Your exam form"
}
