// Your medical certificate: the same file serves the landscape and the portrait instance.
import QtQuick
import "../../shell/qml"

PlaceholderLayout {
    title: "Your medical certificate"
}
