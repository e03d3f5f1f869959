// An answer button: look 1 plain (outlined), look 2 chosen (filled, with a tick).
import QtQuick
import "Theme.js" as Theme

CvnButton {
    lookStyles: ["plain", "chosen"]
}
