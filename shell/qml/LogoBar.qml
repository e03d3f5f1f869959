// The landscape logo bar: the app's mark and name at the left; the header links lie over
// its right end.
import QtQuick
import "Theme.js" as Theme

Rectangle {
    width: 1280
    height: Theme.logoBarHeight
    color: Theme.brand
    BrandMark {
        x: Theme.margin
        anchors.verticalCenter: parent.verticalCenter
        markSize: 42
        nameSize: 34
    }
}
