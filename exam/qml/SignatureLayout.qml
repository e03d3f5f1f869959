// Signature: the driver signs with a finger in landscape; portrait asks to turn the phone.
import QtQuick
import "../../shell/qml"
import "../../shell/qml/Theme.js" as Theme
import "components"

PopupFrame {
    id: layout
    readonly property bool wide: !portraitLayout
    width: wide ? 1152 : 648
    height: wide ? 560 : 820
    title: "Sign your form"
    // Centred on a landscape phone, the top of the card lies under the logo bar: start lower.
    headingItem.y: wide ? 76 : 48

    CvnText {
        id: intro
        x: layout.inset
        y: layout.headingItem.y + layout.headingItem.height + 4
        width: layout.width - 2 * layout.inset
        kind: "secondary"
        text: layout.wide ? "Sign above the line with your finger. It goes on your exam form."
                          : "Turn your phone on its side to sign. There is more room that way."
    }

    // Landscape: the drawing surface in its frame, the stored signature over it.
    Rectangle {
        visible: layout.wide
        x: surface.x - 3
        y: surface.y - 3
        width: surface.width + 6
        height: surface.height + 6
        radius: 6
        color: Theme.paper
        border.width: 3
        border.color: Theme.borderStrong
    }
    Item {
        id: surface
        objectName: "signature_area_mc"
        visible: layout.wide
        x: layout.inset
        y: 194
        width: 1040
        height: 232
        clip: true
        Accessible.role: Accessible.Canvas
        Accessible.name: "Signature box: sign here with your finger"

        DrawingArea {
            objectName: "drawing_area_mc"
            width: surface.width
            height: surface.height
        }
    }
    Item {
        // Sized to what it holds, so that it takes taps only while a signature shows in it.
        objectName: "signature_container_mc"
        visible: layout.wide
        x: surface.x
        y: surface.y
        width: childrenRect.x + childrenRect.width
        height: childrenRect.y + childrenRect.height
        Accessible.role: Accessible.Graphic
        Accessible.name: "Your saved signature. Tap it to sign again."
    }
    // Portrait: a phone turning on its side.
    Item {
        visible: !layout.wide
        x: (layout.width - width) / 2
        y: intro.y + intro.height + 56
        width: 480
        height: 240
        Accessible.ignored: true
        RoundedBox {
            x: 20
            y: 20
            width: 120
            height: 200
            radius: 18
            color: Theme.paper
            border.width: 5
            border.color: Theme.borderStrong
        }
        Icon {
            x: 172
            y: 84
            size: 72
            name: "chevron"
            color: Theme.brand
            weight: 10
        }
        RoundedBox {
            x: 260
            y: 60
            width: 200
            height: 120
            radius: 18
            color: Theme.brandTint
            border.width: 5
            border.color: Theme.brand
        }
    }

    Row {
        x: layout.inset
        y: layout.height - Theme.targetHeight - (layout.wide ? 28 : 48)
        width: layout.width - 2 * layout.inset
        spacing: 20
        CvnButton {
            objectName: "cancel_mc"
            width: layout.wide ? 260 : layout.width - 2 * layout.inset
            lookStyles: ["secondary"]
            text: "Cancel"
            accessibleName: "Cancel and go back to your exam form"
        }
        CvnButton {
            objectName: "clear_mc"
            visible: false
            width: 260
            lookStyles: ["plain"]
            text: "Clear"
            accessibleName: "Clear the signature"
        }
    }
    CvnButton {
        objectName: "done_mc"
        visible: layout.wide
        x: layout.width - layout.inset - width
        y: layout.height - Theme.targetHeight - 28
        width: 320
        text: "Save signature"
    }
}
