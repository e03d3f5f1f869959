// One page of the paper form: its photo (or an empty page asking for one), the mark of a
// page with a photo, the download progress of the stored page and the camera-open mark.
// The whole tile is the tap target.
import QtQuick
import "../../../shell/qml"
import "../../../shell/qml/Theme.js" as Theme

RoundedBox {
    id: tile
    property int page: 1
    // The layout scales the tile down; its words are drawn larger by as much, so that they
    // read at the theme's sizes.
    property real textScale: 1
    width: 336
    height: 490
    radius: Theme.radius
    color: Theme.paper
    border.width: Theme.borderWidth
    border.color: Theme.border
    Accessible.role: Accessible.Button
    Accessible.name: "Page " + page + ": take a photo"

    Rectangle {
        // The page's place: a pale sheet until the photo covers it.
        x: 16
        y: 16
        width: 304
        height: 394
        color: Theme.screen
        border.width: Theme.borderWidth
        border.color: Theme.border
    }
    Item {
        objectName: "container_mc"
        x: 16
        y: 16
        width: 304
        height: 394
        clip: true
    }
    Column {
        objectName: "icon_empty_mc"
        x: 16
        y: 16 + (394 - height) / 2
        width: 304
        spacing: 12
        RoundedBox {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 96
            height: 96
            radius: 48
            color: Theme.brand
            Icon {
                anchors.centerIn: parent
                size: 56
                name: "plus"
                color: Theme.paper
            }
        }
        CvnText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            color: Theme.brand
            font.pixelSize: Theme.bodySize * tile.textScale
            font.weight: Font.Medium
            text: "Take a photo"
        }
    }
    RoundedBox {
        objectName: "icon_edit_mc"
        visible: false
        x: 16 + 304 - width - 12
        y: 16 + 394 - height - 12
        width: editRow.width + 32
        height: editRow.height + 16
        radius: height / 2
        color: Theme.paper
        border.width: Theme.borderWidth
        border.color: Theme.success
        Row {
            id: editRow
            anchors.centerIn: parent
            spacing: 8
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                size: 36 * tile.textScale
                name: "done"
                color: Theme.success
            }
            CvnText {
                anchors.verticalCenter: parent.verticalCenter
                kind: "label"
                font.pixelSize: Theme.labelSize * tile.textScale
                color: Theme.success
                text: "Retake"
            }
        }
    }
    Rectangle {
        // Download progress of the stored page: the bar grows to 284 units.
        objectName: "loader_mc"
        x: 26
        y: 16 + 394 - 36
        width: 284
        height: 12
        radius: 6
        color: Theme.brandTint
        Rectangle {
            objectName: "bar_mc"
            width: 0
            height: parent.height
            radius: 6
            color: Theme.brand
        }
    }
    Rectangle {
        objectName: "uploading_mc"
        visible: false
        x: 16
        y: 16
        width: 304
        height: 394
        color: Theme.paper
        Column {
            anchors.centerIn: parent
            spacing: 16
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 80
                height: 80
                radius: 40
                color: "transparent"
                border.width: 10
                border.color: Theme.brand
                Rectangle { x: 30; y: -4; width: 24; height: 18; color: Theme.paper }
            }
            CvnText {
                anchors.horizontalCenter: parent.horizontalCenter
                kind: "label"
                font.pixelSize: Theme.labelSize * tile.textScale
                text: "Camera open"
            }
        }
    }
    CvnText {
        x: 16
        y: 16 + 394
        width: 304
        height: tile.height - y
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: Text.AlignHCenter
        font.pixelSize: Theme.bodySize * tile.textScale
        lineHeight: 1.0
        font.weight: Font.Medium
        text: "Page " + tile.page
    }
}
