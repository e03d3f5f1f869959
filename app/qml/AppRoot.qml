// The root of every layout: each screen in both orientations, backgrounds, headers and
// overlays, each under its instance name. Stacking: views, headers, menus, popups, overlays.
import QtQuick
import "../../shell/qml"
import "../../account/qml"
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
    PlaceholderLayout { objectName: "register_mc"; portraitLayout: false; title: "Create your account" }
    PlaceholderLayout { objectName: "register_mobile_mc"; portraitLayout: true; title: "Create your account" }
    Backdrop { objectName: "about_new_bg_mc" }
    PlaceholderLayout { objectName: "about_new_mc"; portraitLayout: false; title: "About Corvane" }
    PlaceholderLayout { objectName: "about_new_mobile_mc"; portraitLayout: true; title: "About Corvane" }
    Backdrop { objectName: "dashboard_bg_mc" }
    PlaceholderLayout { objectName: "dashboard_mc"; title: "Your dashboard"
        PlaceholderLayout { objectName: "exam_menu_mc"; title: "Your exam form"; x: 640; y: 0; width: 640; height: 640; color: Theme.paper }
    }
    PlaceholderLayout { objectName: "dashboard_mobile_mc"; portraitLayout: true; title: "Your dashboard" }
    Backdrop { objectName: "tysk_bg_mc" }
    PlaceholderLayout { objectName: "things_you_should_know_new_mc"; portraitLayout: false; title: "Things you should know" }
    PlaceholderLayout { objectName: "things_you_should_know_new_mobile_mc"; portraitLayout: true; title: "Things you should know" }
    Backdrop { objectName: "certification_bg_mc" }
    PlaceholderLayout { objectName: "certification_mc"; portraitLayout: false; title: "Your medical certificate" }
    PlaceholderLayout { objectName: "certification_mobile_mc"; portraitLayout: true; title: "Your medical certificate" }
    Backdrop { objectName: "personal_bg_mc" }
    PlaceholderLayout { objectName: "personal_mc"; portraitLayout: false; title: "Personal information" }
    PlaceholderLayout { objectName: "personal_mobile_mc"; portraitLayout: true; title: "Personal information" }
    Backdrop { objectName: "medical_history_bg_mc" }
    PlaceholderLayout { objectName: "medical_history_mc"; portraitLayout: false; title: "Medical history" }
    PlaceholderLayout { objectName: "medical_history_mobile_mc"; portraitLayout: true; title: "Medical history" }
    Backdrop { objectName: "signature_bg_mc" }
    PlaceholderLayout { objectName: "signature_mc"; portraitLayout: false; title: "Your signature" }
    PlaceholderLayout { objectName: "signature_mobile_mc"; portraitLayout: true; title: "Your signature" }
    Backdrop { objectName: "send_to_cme_bg_mc" }
    PlaceholderLayout { objectName: "send_to_cme_mc"; portraitLayout: false; title: "Share with a medical examiner" }
    PlaceholderLayout { objectName: "send_to_cme_mobile_mc"; portraitLayout: true; title: "Share with a medical examiner" }
    Backdrop { objectName: "get_form_bg_mc" }
    PlaceholderLayout { objectName: "get_form_mc"; portraitLayout: false; title: "Get your completed form" }
    PlaceholderLayout { objectName: "get_form_mobile_mc"; portraitLayout: true; title: "Get your completed form" }
    Backdrop { objectName: "capture_form_bg_mc" }
    PlaceholderLayout { objectName: "capture_form_mc"; portraitLayout: false; title: "Photograph your paper form" }
    PlaceholderLayout { objectName: "capture_form_mobile_mc"; portraitLayout: true; title: "Photograph your paper form" }
    Backdrop { objectName: "send_to_mc_bg_mc" }
    PlaceholderLayout { objectName: "send_to_mc_mc"; portraitLayout: false; title: "Share with a motor carrier" }
    PlaceholderLayout { objectName: "send_to_mc_mobile_mc"; portraitLayout: true; title: "Share with a motor carrier" }
    Backdrop { objectName: "find_cme_list_bg_mc" }
    PlaceholderLayout { objectName: "find_cme_list_mc"; portraitLayout: false; title: "Medical examiners near you" }
    PlaceholderLayout { objectName: "find_cme_list_mobile_mc"; portraitLayout: true; title: "Medical examiners near you" }
    Backdrop { objectName: "dot_form_bg_mc" }
    PlaceholderLayout { objectName: "dot_form_mc"; portraitLayout: true; title: "Your exam form" }
    Backdrop { objectName: "qa_bg_mc" }
    PlaceholderLayout { objectName: "q_a_new_mc"; portraitLayout: false; title: "Health history questions" }
    PlaceholderLayout { objectName: "q_a_new_mobile_mc"; portraitLayout: true; title: "Health history questions" }
    Backdrop { objectName: "q_a_completed_bg_mc" }
    PlaceholderLayout { objectName: "q_a_completed_mc"; portraitLayout: false; title: "Questionnaire complete" }
    PlaceholderLayout { objectName: "q_a_completed_mobile_mc"; portraitLayout: true; title: "Questionnaire complete" }
    Backdrop { objectName: "qa_more_info_bg_mc" }
    PlaceholderLayout { objectName: "qa_more_info_mc"; portraitLayout: false; title: "More about this question" }
    PlaceholderLayout { objectName: "qa_more_info_mobile_mc"; portraitLayout: true; title: "More about this question" }
    Item { objectName: "find_cme_scrollpane_sp"; width: 100; height: 100 }
    Item { objectName: "find_cme_scrollpane_mobile_sp"; width: 100; height: 100 }

    // Headers and menus
    PortraitHeader { objectName: "header_portrait_mc" }
    LogoBar { objectName: "logo_mc" }
    HeaderLinks { objectName: "floating_links_mc" }
    PlaceholderLayout { objectName: "mobile_menu_mc"; portraitLayout: true; title: "Menu"; color: Theme.paper }

    // Popups
    Backdrop { objectName: "eula_bg_mc"; scrim: true }
    EulaLayout { objectName: "eula_mc"; portraitLayout: false }
    EulaLayout { objectName: "eula_mobile_mc"; portraitLayout: true }
    Backdrop { objectName: "alert_bg_mc"; scrim: true }
    AlertLayout { objectName: "alert_mc"; portraitLayout: false }
    AlertLayout { objectName: "alert_mobile_mc"; portraitLayout: true }
    Backdrop { objectName: "verify_email_bg_mc"; scrim: true }
    PlaceholderLayout { objectName: "verify_email_panel_mc"; portraitLayout: false; title: "Verify your e-mail address" }
    PlaceholderLayout { objectName: "verify_email_panel_mobile_mc"; portraitLayout: true; title: "Verify your e-mail address" }
    Backdrop { objectName: "login_locked_bg_mc"; scrim: true }
    PlaceholderLayout { objectName: "login_locked_mc"; portraitLayout: false; title: "Your account is locked" }
    PlaceholderLayout { objectName: "login_locked_mobile_mc"; portraitLayout: true; title: "Your account is locked" }
    Backdrop { objectName: "reset_password_bg_mc"; scrim: true }
    PlaceholderLayout { objectName: "reset_password_mc"; portraitLayout: false; title: "Update your password" }
    PlaceholderLayout { objectName: "reset_password_mobile_mc"; portraitLayout: true; title: "Update your password" }
    Backdrop { objectName: "reactivate_account_bg_mc"; scrim: true }
    PlaceholderLayout { objectName: "reactivate_account_mc"; portraitLayout: false; title: "Reactivate your account" }
    PlaceholderLayout { objectName: "reactivate_account_mobile_mc"; portraitLayout: true; title: "Reactivate your account" }
    Backdrop { objectName: "find_cme_list_mobile_bg_mc"; scrim: true }
    PlaceholderLayout { objectName: "find_cme_list_change_location_mc"; portraitLayout: false; title: "Change location" }
    PlaceholderLayout { objectName: "find_cme_list_change_location_mobile_mc"; portraitLayout: true; title: "Change location" }
    Backdrop { objectName: "find_cme_details_bg_mc"; scrim: true }
    PlaceholderLayout { objectName: "find_cme_details_mc"; portraitLayout: false; title: "Examiner details" }
    PlaceholderLayout { objectName: "find_cme_details_mobile_mc"; portraitLayout: true; title: "Examiner details" }
    Backdrop { objectName: "clearance_bg_mc"; scrim: true }
    PlaceholderLayout { objectName: "clearance_mc"; portraitLayout: false; title: "Clearance letters" }
    PlaceholderLayout { objectName: "clearance_mobile_mc"; portraitLayout: true; title: "Clearance letters" }
    Backdrop { objectName: "security_questions_bg_mc"; scrim: true }
    PlaceholderLayout { objectName: "security_questions_mc"; portraitLayout: false; title: "Security questions" }
    PlaceholderLayout { objectName: "security_questions_mobile_mc"; portraitLayout: true; title: "Security questions" }
    Item { objectName: "clearance_scrollpane_sp"; width: 100; height: 100 }
    Item { objectName: "clearance_scrollpane_mobile_sp"; width: 100; height: 100 }

    // The option screen of the selection lists
    Backdrop { objectName: "combo_details_bg_mc" }
    Item { objectName: "combo_details_scrollpane_sp"; width: 100; height: 100 }
    Item { objectName: "combo_details_scrollpane_mobile_sp"; width: 100; height: 100 }
    CvnButton { objectName: "combo_details_close_mc"; text: "Done"; width: 120; height: 120 }
    CvnButton { objectName: "combo_details_close_mobile_mc"; text: "Done"; width: 120; height: 120 }

    // Overlays
    Backdrop { objectName: "activity_alert_bg_mc"; scrim: true }
    SessionWarning { objectName: "activity_alert_mc" }
    Backdrop { objectName: "loading_bg_mc"; color: "#33000000" }
    LoadingIndicator { objectName: "loading_mc" }
}
