// The option screen's scrolling pane: the option screen puts its rows into the content and
// sets contentHeight; the screen manager gives the pane its place and size.
import QtQuick
import "Theme.js" as Theme

CvnScrollPane {
    width: 824
    height: 845
    Accessible.role: Accessible.List
    Accessible.name: "Choices"
}
