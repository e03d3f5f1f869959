// Send to your motor carrier: an access code that lets the carrier open the completed form.
import QtQuick
import "components"

SendScreen {
    title: "Send to your motor carrier"
    intro: "Your carrier opens your completed form with an access code."
    recipient: "your motor carrier"
}
