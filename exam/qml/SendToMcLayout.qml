// Share with a motor carrier: the same file serves the landscape and the portrait instance.
import QtQuick
import "../../shell/qml"

PlaceholderLayout {
    title: "Share with a motor carrier"
}
