// Update your password: the same file serves the landscape and the portrait instance.
import QtQuick
import "../../shell/qml"

PlaceholderLayout {
    title: "Update your password"
}
