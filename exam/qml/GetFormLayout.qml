// Get your completed form: the same file serves the landscape and the portrait instance.
import QtQuick
import "../../shell/qml"

PlaceholderLayout {
    title: "Get your completed form"
}
