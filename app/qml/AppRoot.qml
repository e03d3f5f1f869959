// The root of every layout: each screen in both orientations, backgrounds, headers and
// overlays, each under its instance name. Stacking: views, headers, menus, popups, overlays.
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
    // Views
    Backdrop { objectName: "login_bg_mc" }
    LoginLayout { objectName: "login_mc"; portraitLayout: false }
    LoginLayout { objectName: "login_mobile_mc"; portraitLayout: true }
    Backdrop { objectName: "register_bg_mc" }
    RegisterLayout { objectName: "register_mc"; portraitLayout: false }
    RegisterLayout { objectName: "register_mobile_mc"; portraitLayout: true }
    Backdrop { objectName: "about_new_bg_mc" }
    AboutLayout { objectName: "about_new_mc"; portraitLayout: false }
    AboutLayout { objectName: "about_new_mobile_mc"; portraitLayout: true }
    Backdrop { objectName: "dashboard_bg_mc" }
    DashboardLayout { objectName: "dashboard_mc"; portraitLayout: false
        ExamMenuLayout { objectName: "exam_menu_mc"; panel: true }
    }
    DashboardLayout { objectName: "dashboard_mobile_mc"; portraitLayout: true }
    Backdrop { objectName: "tysk_bg_mc" }
    ThingsYouShouldKnowLayout { objectName: "things_you_should_know_new_mc"; portraitLayout: false }
    ThingsYouShouldKnowLayout { objectName: "things_you_should_know_new_mobile_mc"; portraitLayout: true }
    Backdrop { objectName: "certification_bg_mc" }
    CertificationLayout { objectName: "certification_mc"; portraitLayout: false }
    CertificationLayout { objectName: "certification_mobile_mc"; portraitLayout: true }
    Backdrop { objectName: "personal_bg_mc" }
    PersonalLayout { objectName: "personal_mc"; portraitLayout: false }
    PersonalLayout { objectName: "personal_mobile_mc"; portraitLayout: true }
    Backdrop { objectName: "medical_history_bg_mc" }
    MedicalHistoryLayout { objectName: "medical_history_mc"; portraitLayout: false }
    MedicalHistoryLayout { objectName: "medical_history_mobile_mc"; portraitLayout: true }
    Backdrop { objectName: "signature_bg_mc" }
    SignatureLayout { objectName: "signature_mc"; portraitLayout: false }
    SignatureLayout { objectName: "signature_mobile_mc"; portraitLayout: true }
    Backdrop { objectName: "send_to_cme_bg_mc" }
    SendToCmeLayout { objectName: "send_to_cme_mc"; portraitLayout: false }
    SendToCmeLayout { objectName: "send_to_cme_mobile_mc"; portraitLayout: true }
    Backdrop { objectName: "get_form_bg_mc" }
    GetFormLayout { objectName: "get_form_mc"; portraitLayout: false }
    GetFormLayout { objectName: "get_form_mobile_mc"; portraitLayout: true }
    Backdrop { objectName: "capture_form_bg_mc" }
    CaptureFormLayout { objectName: "capture_form_mc"; portraitLayout: false }
    CaptureFormLayout { objectName: "capture_form_mobile_mc"; portraitLayout: true }
    Backdrop { objectName: "send_to_mc_bg_mc" }
    SendToMcLayout { objectName: "send_to_mc_mc"; portraitLayout: false }
    SendToMcLayout { objectName: "send_to_mc_mobile_mc"; portraitLayout: true }
    Backdrop { objectName: "find_cme_list_bg_mc" }
    FindCmeListLayout { objectName: "find_cme_list_mc"; portraitLayout: false }
    FindCmeListLayout { objectName: "find_cme_list_mobile_mc"; portraitLayout: true }
    Backdrop { objectName: "dot_form_bg_mc" }
    ExamMenuLayout { objectName: "dot_form_mc"; portraitLayout: true }
    Backdrop { objectName: "qa_bg_mc" }
    QaLayout { objectName: "q_a_new_mc"; portraitLayout: false }
    QaLayout { objectName: "q_a_new_mobile_mc"; portraitLayout: true }
    Backdrop { objectName: "q_a_completed_bg_mc" }
    QaCompletedLayout { objectName: "q_a_completed_mc"; portraitLayout: false }
    QaCompletedLayout { objectName: "q_a_completed_mobile_mc"; portraitLayout: true }
    Backdrop { objectName: "qa_more_info_bg_mc" }
    QaMoreInfoLayout { objectName: "qa_more_info_mc"; portraitLayout: false }
    QaMoreInfoLayout { objectName: "qa_more_info_mobile_mc"; portraitLayout: true }
    ListPane { objectName: "find_cme_scrollpane_sp"; Accessible.name: "Examiners near you" }
    ListPane { objectName: "find_cme_scrollpane_mobile_sp"; Accessible.name: "Examiners near you" }

    // Headers and menus
    PortraitHeader { objectName: "header_portrait_mc" }
    LogoBar { objectName: "logo_mc" }
    HeaderLinks { objectName: "floating_links_mc" }
    MobileMenuLayout { objectName: "mobile_menu_mc"; portraitLayout: true }

    // Popups
    Backdrop { objectName: "eula_bg_mc"; scrim: true }
    EulaLayout { objectName: "eula_mc"; portraitLayout: false }
    EulaLayout { objectName: "eula_mobile_mc"; portraitLayout: true }
    Backdrop { objectName: "alert_bg_mc"; scrim: true }
    AlertLayout { objectName: "alert_mc"; portraitLayout: false }
    AlertLayout { objectName: "alert_mobile_mc"; portraitLayout: true }
    Backdrop { objectName: "verify_email_bg_mc"; scrim: true }
    VerifyEmailLayout { objectName: "verify_email_panel_mc"; portraitLayout: false }
    VerifyEmailLayout { objectName: "verify_email_panel_mobile_mc"; portraitLayout: true }
    Backdrop { objectName: "login_locked_bg_mc"; scrim: true }
    LoginLockedLayout { objectName: "login_locked_mc"; portraitLayout: false }
    LoginLockedLayout { objectName: "login_locked_mobile_mc"; portraitLayout: true }
    Backdrop { objectName: "reset_password_bg_mc"; scrim: true }
    ResetPasswordLayout { objectName: "reset_password_mc"; portraitLayout: false }
    ResetPasswordLayout { objectName: "reset_password_mobile_mc"; portraitLayout: true }
    Backdrop { objectName: "reactivate_account_bg_mc"; scrim: true }
    ReactivateAccountLayout { objectName: "reactivate_account_mc"; portraitLayout: false }
    ReactivateAccountLayout { objectName: "reactivate_account_mobile_mc"; portraitLayout: true }
    Backdrop { objectName: "find_cme_list_mobile_bg_mc"; scrim: true }
    FindCmeChangeLocationLayout { objectName: "find_cme_list_change_location_mc"; portraitLayout: false }
    FindCmeChangeLocationLayout { objectName: "find_cme_list_change_location_mobile_mc"; portraitLayout: true }
    Backdrop { objectName: "find_cme_details_bg_mc"; scrim: true }
    FindCmeDetailsLayout { objectName: "find_cme_details_mc"; portraitLayout: false }
    FindCmeDetailsLayout { objectName: "find_cme_details_mobile_mc"; portraitLayout: true }
    Backdrop { objectName: "clearance_bg_mc"; scrim: true }
    ClearanceLayout { objectName: "clearance_mc"; portraitLayout: false }
    ClearanceLayout { objectName: "clearance_mobile_mc"; portraitLayout: true }
    Backdrop { objectName: "security_questions_bg_mc"; scrim: true }
    SecurityQuestionsLayout { objectName: "security_questions_mc"; portraitLayout: false }
    SecurityQuestionsLayout { objectName: "security_questions_mobile_mc"; portraitLayout: true }
    ListPane { objectName: "clearance_scrollpane_sp"; fill: Theme.paper; Accessible.name: "Clearance letters" }
    ListPane { objectName: "clearance_scrollpane_mobile_sp"; fill: Theme.paper; Accessible.name: "Clearance letters" }

    // The option screen of the selection lists
    Backdrop { objectName: "combo_details_bg_mc" }
    ComboPane { objectName: "combo_details_scrollpane_sp" }
    ComboPane { objectName: "combo_details_scrollpane_mobile_sp" }
    DoneButton { objectName: "combo_details_close_mc" }
    DoneButton { objectName: "combo_details_close_mobile_mc" }

    // Overlays
    Backdrop { objectName: "activity_alert_bg_mc"; scrim: true }
    SessionWarning { objectName: "activity_alert_mc" }
    Backdrop { objectName: "loading_bg_mc"; color: "#33000000" }
    LoadingIndicator { objectName: "loading_mc" }
}
