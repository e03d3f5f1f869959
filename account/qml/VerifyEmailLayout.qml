// Verify your e-mail address: the same file serves the landscape and the portrait instance.
import QtQuick
import "../../shell/qml"

PlaceholderLayout {
    title: "Verify your e-mail address"
}
