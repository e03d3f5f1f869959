// The frame of a popup layout: a white card with a title; content goes under the title,
// from `contentTop`.
import QtQuick
import "Theme.js" as Theme

RoundedBox {
    id: frame
    property bool portraitLayout: false
    property alias title: heading.text
    property alias headingItem: heading
    readonly property real contentTop: heading.y + heading.height + Theme.gap
    readonly property real inset: portraitLayout ? Theme.margin : 56
    width: portraitLayout ? 648 : 1152
    height: portraitLayout ? 900 : 560
    radius: Theme.radius * 1.5
    color: Theme.paper
    border.width: Theme.borderWidth
    border.color: Theme.border

    // A brand stripe along the top edge ties every popup to the header colour.
    RoundedBox {
        x: 0
        y: 0
        width: frame.width
        height: 12
        radius: frame.radius
        color: Theme.brand
        Rectangle { y: 6; width: parent.width; height: 6; color: Theme.brand }
    }
    CvnText {
        id: heading
        x: frame.inset
        y: 48
        width: frame.width - 2 * frame.inset
        kind: "title"
        Accessible.role: Accessible.Heading
    }
}
