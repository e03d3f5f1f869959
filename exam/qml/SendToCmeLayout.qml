// Send to your examiner: an access code that lets the examiner open the completed form.
import QtQuick
import "components"

SendScreen {
    title: "Send to your examiner"
    intro: "Your examiner opens your completed form with an access code."
    recipient: "your medical examiner"
}
