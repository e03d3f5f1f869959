// The response to an answer, a control with 16 looks: 1 nothing, 2 the response to a no,
// 3 to 16 what to bring for a yes, by condition group (look 4 is kept for a group without
// questions and reads like look 13).
import QtQuick
import "../../../shell/qml"
import "../../../shell/qml/Theme.js" as Theme

RoundedBox {
    id: panel
    property int look: 1

    // [heading, text] of each look, from look 2.
    readonly property var responses: [
        ["Nothing more for this question",
         "Go on to the next question when you are ready."],
        ["Bring your records",
         "The examiner will ask what happened and how you are now. Bring your doctor's notes, a list of your medicines and, for seizures, the date of the last one."],
        ["Bring what you have",
         "Bring the hospital discharge summary or your specialist's note, and a list of your medicines with doses. Be ready to say what happened and how you are now."],
        ["Be ready to talk about it",
         "The examiner will ask what happened, when, and what treatment you had. Bring a note from the doctor or counsellor who treats you, and a list of your medicines."],
        ["Bring your diabetes records",
         "Bring a recent A1C result (average blood sugar) and your medicine list. With insulin, also bring the form your clinician filled in within 45 days before the exam."],
        ["Bring your specialist's report",
         "Bring a recent report from the doctor who treats it. If you use glasses, contacts or hearing aids, wear them to the exam."],
        ["Bring your heart doctor's clearance",
         "Bring a letter from your heart doctor (cardiologist) and recent test results, such as a stress test or a heart ultrasound (echocardiogram)."],
        ["Bring your medicine list",
         "List your medicines with their doses, and take them as usual on the day of the exam. The examiner checks your blood pressure at the exam."],
        ["Bring your breathing records",
         "Bring a list of your inhalers and other medicines, and any recent breathing test results from your doctor."],
        ["Bring your medicine list",
         "Bring a list of your medicines with their doses, and a short note from your doctor about the condition and its treatment."],
        ["Bring your treatment details",
         "If you take a blood thinner, bring its name and dose, your latest blood test results, and a note from the doctor who manages it."],
        ["Bring what you have",
         "Bring the hospital discharge summary or your specialist's note, and a list of your medicines with doses. Be ready to say what happened and how you are now."],
        ["Bring your sleep records",
         "If you use a CPAP machine (the mask for sleep apnea), bring its use report: examiners often ask for the last 90 days. Bring any sleep test results too."],
        ["Say what you use",
         "Note what you use, how much and for how long. If you have quit, say when."],
        ["Say how much and how often",
         "Note how many drinks you have and how often. If you have had treatment for alcohol use, bring your treatment records."]
    ]
    readonly property var shown: look >= 2 && look <= 16 ? responses[look - 2] : ["", ""]
    readonly property bool answeredNo: look === 2

    width: 560
    height: look >= 2 && look <= 16 ? body.y + body.height + 28 : 0
    visible: height > 0
    radius: Theme.radius
    color: answeredNo ? Theme.successTint : Theme.paper
    border.width: Theme.borderWidth
    border.color: answeredNo ? Theme.success : Theme.border
    Accessible.role: Accessible.StaticText
    Accessible.name: shown[0] + ". " + shown[1]

    RoundedBox {
        // A brand edge on the left ties the advice to its question.
        visible: !panel.answeredNo
        x: 0
        width: 10
        height: panel.height
        radius: Theme.radius
        color: Theme.brand
        Rectangle { x: 5; width: 5; height: parent.height; color: Theme.brand }
    }
    Icon {
        x: 30
        y: heading.y + (heading.height - size) / 2
        size: 40
        name: panel.answeredNo ? "done" : "info"
        color: panel.answeredNo ? Theme.success : Theme.brand
    }
    CvnText {
        id: heading
        x: 84
        y: 22
        width: panel.width - x - 28
        kind: "label"
        font.pixelSize: Theme.bodySize
        color: panel.answeredNo ? Theme.success : Theme.ink
        text: panel.shown[0]
    }
    CvnText {
        id: body
        x: 30
        y: heading.y + heading.height + 6
        width: panel.width - x - 28
        text: panel.shown[1]
    }
}
