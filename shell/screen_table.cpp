#include "screen_table.h"

#include <algorithm>

namespace cvn {

namespace {
using G = ViewGroup;
} // namespace

const std::vector<ScreenDef> &views() {
  static const std::vector<ScreenDef> table = {
      {"login", "login_mc", "login_mobile_mc", "login_bg_mc", G::LoggedOut},
      {"register", "register_mc", "register_mobile_mc", "register_bg_mc", G::LoggedOut},
      {"about", "about_new_mc", "about_new_mobile_mc", "about_new_bg_mc", G::LoggedOut},
      {"dashboard", "dashboard_mc", "dashboard_mobile_mc", "dashboard_bg_mc", G::LoggedIn},
      {"things-you-should-know", "things_you_should_know_new_mc",
       "things_you_should_know_new_mobile_mc", "tysk_bg_mc", G::LoggedIn},
      {"certification", "certification_mc", "certification_mobile_mc", "certification_bg_mc"},
      {"personal", "personal_mc", "personal_mobile_mc", "personal_bg_mc"},
      {"medical-history", "medical_history_mc", "medical_history_mobile_mc",
       "medical_history_bg_mc"},
      {"signature", "signature_mc", "signature_mobile_mc", "signature_bg_mc"},
      {"send-to-cme", "send_to_cme_mc", "send_to_cme_mobile_mc", "send_to_cme_bg_mc"},
      {"get-form", "get_form_mc", "get_form_mobile_mc", "get_form_bg_mc"},
      {"capture-form", "capture_form_mc", "capture_form_mobile_mc", "capture_form_bg_mc"},
      {"send-to-mc", "send_to_mc_mc", "send_to_mc_mobile_mc", "send_to_mc_bg_mc"},
      {"find-cme-list", "find_cme_list_mc", "find_cme_list_mobile_mc", "find_cme_list_bg_mc",
       G::LoggedIn, "find_cme_scrollpane_sp", "find_cme_scrollpane_mobile_sp"},
      // The landscape exam menu is a panel inside the dashboard layout.
      {"exam-form", "exam_menu_mc", "dot_form_mc", "dot_form_bg_mc"},
      {"qa", "q_a_new_mc", "q_a_new_mobile_mc", "qa_bg_mc"},
      {"qa-completed", "q_a_completed_mc", "q_a_completed_mobile_mc", "q_a_completed_bg_mc"},
      {"qa-more-info", "qa_more_info_mc", "qa_more_info_mobile_mc", "qa_more_info_bg_mc"},
  };
  return table;
}

const std::vector<ScreenDef> &popups() {
  static const std::vector<ScreenDef> table = {
      {"eula", "eula_mc", "eula_mobile_mc", "eula_bg_mc"},
      {"alert", "alert_mc", "alert_mobile_mc", "alert_bg_mc"},
      {"verify-email", "verify_email_panel_mc", "verify_email_panel_mobile_mc",
       "verify_email_bg_mc"},
      {"login-locked", "login_locked_mc", "login_locked_mobile_mc", "login_locked_bg_mc"},
      {"reset-password", "reset_password_mc", "reset_password_mobile_mc", "reset_password_bg_mc"},
      {"reactivate-account", "reactivate_account_mc", "reactivate_account_mobile_mc",
       "reactivate_account_bg_mc"},
      {"find-cme-change-location", "find_cme_list_change_location_mc",
       "find_cme_list_change_location_mobile_mc", "find_cme_list_mobile_bg_mc"},
      {"find-cme-details", "find_cme_details_mc", "find_cme_details_mobile_mc",
       "find_cme_details_bg_mc"},
      {"clearance", "clearance_mc", "clearance_mobile_mc", "clearance_bg_mc", G::LoggedIn,
       "clearance_scrollpane_sp", "clearance_scrollpane_mobile_sp"},
      {"security-questions", "security_questions_mc", "security_questions_mobile_mc",
       "security_questions_bg_mc"},
  };
  return table;
}

const ScreenDef *find_view(const QString &id) {
  const auto &t = views();
  auto it = std::find_if(t.begin(), t.end(), [&](const ScreenDef &d) { return d.id == id; });
  return it == t.end() ? nullptr : &*it;
}

const ScreenDef *find_popup(const QString &id) {
  const auto &t = popups();
  auto it = std::find_if(t.begin(), t.end(), [&](const ScreenDef &d) { return d.id == id; });
  return it == t.end() ? nullptr : &*it;
}

const std::vector<QString> &overlay_instances() {
  static const std::vector<QString> names = {
      "loading_mc",          "loading_bg_mc",          "activity_alert_mc",
      "activity_alert_bg_mc", "mobile_menu_mc",        "combo_details_bg_mc",
      "combo_details_close_mc", "combo_details_close_mobile_mc",
      "combo_details_scrollpane_sp", "combo_details_scrollpane_mobile_sp",
  };
  return names;
}

} // namespace cvn
