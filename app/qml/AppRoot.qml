// The root of every layout: each screen in both orientations, backgrounds, headers and
// overlays, each under its instance name. Stacking: views, headers, the views with popups of
// their own, menus, popups, overlays.
import QtQuick
import "../../shell/qml"
import "../../account/qml"
import "../../exam/qml"
import "../../finder/qml"
import "../../letters/qml"
import "../../guidance/qml"
import "../../shell/qml/Theme.js" as Theme

Item {
    id: root
    objectName: "app_root"
    width: 412
    height: 915

    // Each instance below is made by a creation of its own, in this order (the stacking
    // order), as soon as the root is complete. Made in the one creation of the root they
    // take half as long again: the creation's bookkeeping of pending bindings grows with
    // the whole tree, and is gone through again for each property it sets.
    property int failedInstances: 0
    readonly property list<Component> instances: [
        // Views
        Component { Backdrop { objectName: "login_bg_mc" } },
        Component { LoginLayout { objectName: "login_mc"; portraitLayout: false } },
        Component { LoginLayout { objectName: "login_mobile_mc"; portraitLayout: true } },
        Component { Backdrop { objectName: "register_bg_mc" } },
        Component { RegisterLayout { objectName: "register_mc"; portraitLayout: false } },
        Component { RegisterLayout { objectName: "register_mobile_mc"; portraitLayout: true } },
        Component { Backdrop { objectName: "about_new_bg_mc" } },
        Component { Backdrop { objectName: "dashboard_bg_mc" } },
        Component {
            DashboardLayout { objectName: "dashboard_mc"; portraitLayout: false
                ExamMenuLayout { objectName: "exam_menu_mc"; panel: true }
            }
        },
        Component { DashboardLayout { objectName: "dashboard_mobile_mc"; portraitLayout: true } },
        Component { Backdrop { objectName: "tysk_bg_mc" } },
        Component { ThingsYouShouldKnowLayout { objectName: "things_you_should_know_new_mc"; portraitLayout: false } },
        Component { ThingsYouShouldKnowLayout { objectName: "things_you_should_know_new_mobile_mc"; portraitLayout: true } },
        Component { Backdrop { objectName: "certification_bg_mc" } },
        Component { CertificationLayout { objectName: "certification_mc"; portraitLayout: false } },
        Component { CertificationLayout { objectName: "certification_mobile_mc"; portraitLayout: true } },
        Component { Backdrop { objectName: "personal_bg_mc" } },
        Component { PersonalLayout { objectName: "personal_mc"; portraitLayout: false } },
        Component { PersonalLayout { objectName: "personal_mobile_mc"; portraitLayout: true } },
        Component { Backdrop { objectName: "medical_history_bg_mc" } },
        Component { MedicalHistoryLayout { objectName: "medical_history_mc"; portraitLayout: false } },
        Component { MedicalHistoryLayout { objectName: "medical_history_mobile_mc"; portraitLayout: true } },
        Component { Backdrop { objectName: "signature_bg_mc" } },
        Component { SignatureLayout { objectName: "signature_mc"; portraitLayout: false } },
        Component { SignatureLayout { objectName: "signature_mobile_mc"; portraitLayout: true } },
        Component { Backdrop { objectName: "send_to_cme_bg_mc" } },
        Component { Backdrop { objectName: "get_form_bg_mc" } },
        Component { GetFormLayout { objectName: "get_form_mc"; portraitLayout: false } },
        Component { GetFormLayout { objectName: "get_form_mobile_mc"; portraitLayout: true } },
        Component { Backdrop { objectName: "capture_form_bg_mc" } },
        Component { CaptureFormLayout { objectName: "capture_form_mc"; portraitLayout: false } },
        Component { CaptureFormLayout { objectName: "capture_form_mobile_mc"; portraitLayout: true } },
        Component { Backdrop { objectName: "send_to_mc_bg_mc" } },
        Component { Backdrop { objectName: "find_cme_list_bg_mc" } },
        Component { FindCmeListLayout { objectName: "find_cme_list_mc"; portraitLayout: false } },
        Component { FindCmeListLayout { objectName: "find_cme_list_mobile_mc"; portraitLayout: true } },
        Component { Backdrop { objectName: "dot_form_bg_mc" } },
        Component { ExamMenuLayout { objectName: "dot_form_mc"; portraitLayout: true } },
        Component { Backdrop { objectName: "qa_bg_mc" } },
        Component { QaLayout { objectName: "q_a_new_mc"; portraitLayout: false } },
        Component { QaLayout { objectName: "q_a_new_mobile_mc"; portraitLayout: true } },
        Component { Backdrop { objectName: "q_a_completed_bg_mc" } },
        Component { QaCompletedLayout { objectName: "q_a_completed_mc"; portraitLayout: false } },
        Component { QaCompletedLayout { objectName: "q_a_completed_mobile_mc"; portraitLayout: true } },
        Component { Backdrop { objectName: "qa_more_info_bg_mc" } },
        Component { QaMoreInfoLayout { objectName: "qa_more_info_mc"; portraitLayout: false } },
        Component { QaMoreInfoLayout { objectName: "qa_more_info_mobile_mc"; portraitLayout: true } },
        Component { ListPane { objectName: "find_cme_scrollpane_sp"; Accessible.name: "Examiners near you"
                loadingText: "Looking for examiners near you..."
                emptyText: "Examiners near you are listed here, nearest first."
                emptyDetail: "None listed? Tap Change location and enter a city and state." } },
        Component { ListPane { objectName: "find_cme_scrollpane_mobile_sp"; Accessible.name: "Examiners near you"; designWidth: 720
                loadingText: "Looking for examiners near you..."
                emptyText: "Examiners near you are listed here, nearest first."
                emptyDetail: "None listed? Tap Change location and enter a city and state." } },

        // Headers and menus
        Component { PortraitHeader { objectName: "header_portrait_mc" } },
        Component { LogoBar { objectName: "logo_mc" } },
        Component { HeaderLinks { objectName: "floating_links_mc" } },
        // Views whose popups lie inside them: the send screens' confirmation and the about
        // screen's learn-more panels dim the header like every other popup, so these views lie
        // over the headers (clear where a header shows through).
        Component { AboutLayout { objectName: "about_new_mc"; portraitLayout: false } },
        Component { AboutLayout { objectName: "about_new_mobile_mc"; portraitLayout: true } },
        Component { SendToCmeLayout { objectName: "send_to_cme_mc"; portraitLayout: false } },
        Component { SendToCmeLayout { objectName: "send_to_cme_mobile_mc"; portraitLayout: true } },
        Component { SendToMcLayout { objectName: "send_to_mc_mc"; portraitLayout: false } },
        Component { SendToMcLayout { objectName: "send_to_mc_mobile_mc"; portraitLayout: true } },
        Component { MobileMenuLayout { objectName: "mobile_menu_mc"; portraitLayout: true } },

        // Popups
        Component { Backdrop { objectName: "eula_bg_mc"; scrim: true } },
        Component { EulaLayout { objectName: "eula_mc"; portraitLayout: false } },
        Component { EulaLayout { objectName: "eula_mobile_mc"; portraitLayout: true } },
        Component { Backdrop { objectName: "alert_bg_mc"; scrim: true } },
        Component { AlertLayout { objectName: "alert_mc"; portraitLayout: false } },
        Component { AlertLayout { objectName: "alert_mobile_mc"; portraitLayout: true } },
        Component { Backdrop { objectName: "verify_email_bg_mc"; scrim: true } },
        Component { VerifyEmailLayout { objectName: "verify_email_panel_mc"; portraitLayout: false } },
        Component { VerifyEmailLayout { objectName: "verify_email_panel_mobile_mc"; portraitLayout: true } },
        Component { Backdrop { objectName: "login_locked_bg_mc"; scrim: true } },
        Component { LoginLockedLayout { objectName: "login_locked_mc"; portraitLayout: false } },
        Component { LoginLockedLayout { objectName: "login_locked_mobile_mc"; portraitLayout: true } },
        Component { Backdrop { objectName: "reset_password_bg_mc"; scrim: true } },
        Component { ResetPasswordLayout { objectName: "reset_password_mc"; portraitLayout: false } },
        Component { ResetPasswordLayout { objectName: "reset_password_mobile_mc"; portraitLayout: true } },
        Component { Backdrop { objectName: "reactivate_account_bg_mc"; scrim: true } },
        Component { ReactivateAccountLayout { objectName: "reactivate_account_mc"; portraitLayout: false } },
        Component { ReactivateAccountLayout { objectName: "reactivate_account_mobile_mc"; portraitLayout: true } },
        Component { Backdrop { objectName: "find_cme_list_mobile_bg_mc"; scrim: true } },
        Component { FindCmeChangeLocationLayout { objectName: "find_cme_list_change_location_mc"; portraitLayout: false } },
        Component { FindCmeChangeLocationLayout { objectName: "find_cme_list_change_location_mobile_mc"; portraitLayout: true } },
        Component { Backdrop { objectName: "find_cme_details_bg_mc"; scrim: true } },
        Component { FindCmeDetailsLayout { objectName: "find_cme_details_mc"; portraitLayout: false } },
        Component { FindCmeDetailsLayout { objectName: "find_cme_details_mobile_mc"; portraitLayout: true } },
        Component { Backdrop { objectName: "clearance_bg_mc"; scrim: true } },
        Component { ClearanceLayout { objectName: "clearance_mc"; portraitLayout: false } },
        Component { ClearanceLayout { objectName: "clearance_mobile_mc"; portraitLayout: true } },
        Component { Backdrop { objectName: "security_questions_bg_mc"; scrim: true } },
        Component { SecurityQuestionsLayout { objectName: "security_questions_mc"; portraitLayout: false } },
        Component { SecurityQuestionsLayout { objectName: "security_questions_mobile_mc"; portraitLayout: true } },
        Component { ListPane { objectName: "clearance_scrollpane_sp"; fill: Theme.paper; Accessible.name: "Clearance letters"
                loadingText: "Loading the clearance letters..."
                emptyText: "The clearance letters you can print for your doctor are listed here." } },
        Component { ListPane { objectName: "clearance_scrollpane_mobile_sp"; fill: Theme.paper; Accessible.name: "Clearance letters"; designWidth: 720
                loadingText: "Loading the clearance letters..."
                emptyText: "The clearance letters you can print for your doctor are listed here." } },

        // The option screen of the selection lists
        Component { OptionScreenBackdrop { objectName: "combo_details_bg_mc" } },
        Component { ComboPane { objectName: "combo_details_scrollpane_sp" } },
        Component { ComboPane { objectName: "combo_details_scrollpane_mobile_sp" } },
        Component { DoneButton { objectName: "combo_details_close_mc" } },
        Component { DoneButton { objectName: "combo_details_close_mobile_mc" } },

        // Overlays
        Component { NoticeLine { objectName: "notice_mc"; portraitLayout: false } },
        Component { NoticeLine { objectName: "notice_mobile_mc"; portraitLayout: true } },
        Component { Backdrop { objectName: "activity_alert_bg_mc"; scrim: true } },
        Component { SessionWarning { objectName: "activity_alert_mc" } },
        Component { Backdrop { objectName: "loading_bg_mc"; color: "#33000000" } },
        Component { LoadingIndicator { objectName: "loading_mc" } }
    ]
    Component.onCompleted: {
        for (let i = 0; i < instances.length; ++i) {
            if (!instances[i].createObject(root))
                ++failedInstances
        }
    }
}
