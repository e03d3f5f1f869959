#include "screen_table.h"

#include <algorithm>
#include <limits>

namespace cvn {

namespace {

using G = ViewGroup;
using Limit = FitRule::Limit;
using Left = FitRule::Left;
using Top = FitRule::Top;

// Landscape: the width of the screen under the logo bar; when too high for the room left
// there, the height of that room, centred.
constexpr FitRule kUnderLogo{1, Limit::UnderLogo, 0, Left::Centre, Top::Logo};
// The same, kept at the left edge when scaled to the height.
constexpr FitRule kUnderLogoLeft{1, Limit::UnderLogo, 0, Left::Zero, Top::Logo};
// Portrait: the width of the screen under the header, as high as it comes out.
constexpr FitRule kUnderHeader{1, Limit::None, 0, Left::Zero, Top::Header};
constexpr FitRule centred_box(qreal f) {
  return {f, Limit::Screen, f, Left::Centre, Top::Centre};
}
constexpr FitRule kTopPanel{1, Limit::Screen, 0, Left::Centre, Top::Zero};
// Centred in height when it fits at full width, else as high as the screen at the top;
// centring a layout as high as the screen puts it at 0.
constexpr FitRule kMiddlePanel{1, Limit::Screen, 0, Left::Centre, Top::Centre};

ScreenDef view(const char *id, const char *landscape, const char *portrait, const char *background,
               G group, FitRule landscape_fit = kUnderLogo, FitRule portrait_fit = kUnderHeader) {
  return {.id = id,
          .landscape = landscape,
          .portrait = portrait,
          .background = background,
          .group = group,
          .landscape_fit = landscape_fit,
          .portrait_fit = portrait_fit};
}

ScreenDef popup(const char *id, const char *landscape, const char *portrait, const char *background,
                FitRule landscape_fit, FitRule portrait_fit) {
  return {.id = id,
          .landscape = landscape,
          .portrait = portrait,
          .background = background,
          .landscape_fit = landscape_fit,
          .portrait_fit = portrait_fit};
}

// The form screens whose backgrounds start under the logo bar.
ScreenDef under_logo_background(ScreenDef def) {
  def.background_under_logo = true;
  return def;
}

std::vector<ScreenDef> make_views() {
  std::vector<ScreenDef> t = {
      view("login", "login_mc", "login_mobile_mc", "login_bg_mc", G::LoggedOut),
      view("register", "register_mc", "register_mobile_mc", "register_bg_mc", G::LoggedOut),
      view("about", "about_new_mc", "about_new_mobile_mc", "about_new_bg_mc", G::LoggedOut),
      view("dashboard", "dashboard_mc", "dashboard_mobile_mc", "dashboard_bg_mc", G::LoggedIn,
           kUnderLogoLeft, {1, Limit::Screen, 0, Left::Zero, Top::Header}),
      view("things-you-should-know", "things_you_should_know_new_mc",
           "things_you_should_know_new_mobile_mc", "tysk_bg_mc", G::LoggedIn),
      under_logo_background(view("certification", "certification_mc", "certification_mobile_mc",
                                 "certification_bg_mc", G::LoggedIn)),
      under_logo_background(
          view("personal", "personal_mc", "personal_mobile_mc", "personal_bg_mc", G::LoggedIn)),
      under_logo_background(view("medical-history", "medical_history_mc",
                                 "medical_history_mobile_mc", "medical_history_bg_mc",
                                 G::LoggedIn)),
      view("signature", "signature_mc", "signature_mobile_mc", "signature_bg_mc", G::LoggedIn,
           centred_box(0.9), centred_box(0.9)),
      view("send-to-cme", "send_to_cme_mc", "send_to_cme_mobile_mc", "send_to_cme_bg_mc",
           G::LoggedIn, kTopPanel, kTopPanel),
      view("get-form", "get_form_mc", "get_form_mobile_mc", "get_form_bg_mc", G::LoggedIn,
           {0.95, Limit::Screen, 0.95, Left::Centre, Top::Zero},
           {0.95, Limit::Screen, 0.9, Left::Centre, Top::Zero}),
      view("capture-form", "capture_form_mc", "capture_form_mobile_mc", "capture_form_bg_mc",
           G::LoggedIn, kTopPanel, kTopPanel),
      view("send-to-mc", "send_to_mc_mc", "send_to_mc_mobile_mc", "send_to_mc_bg_mc", G::LoggedIn,
           kTopPanel, kTopPanel),
      under_logo_background(view("find-cme-list", "find_cme_list_mc", "find_cme_list_mobile_mc",
                                 "find_cme_list_bg_mc", G::LoggedIn, kUnderLogoLeft)),
      // The landscape exam menu is a panel inside the dashboard layout, over its background.
      view("exam-form", "exam_menu_mc", "dot_form_mc", "dot_form_bg_mc", G::LoggedIn),
      under_logo_background(view("qa", "q_a_new_mc", "q_a_new_mobile_mc", "qa_bg_mc", G::LoggedIn)),
      under_logo_background(view("qa-completed", "q_a_completed_mc", "q_a_completed_mobile_mc",
                                 "q_a_completed_bg_mc", G::LoggedIn)),
      view("qa-more-info", "qa_more_info_mc", "qa_more_info_mobile_mc", "qa_more_info_bg_mc",
           G::LoggedIn, {0.9, Limit::UnderLogo, 0.9, Left::Centre, Top::Centre},
           {0.9, Limit::None, 0, Left::Centre, Top::Centre}),
  };
  for (ScreenDef &def : t) {
    if (def.id == QLatin1String("find-cme-list")) {
      def.landscape_pane = QStringLiteral("find_cme_scrollpane_sp");
      def.portrait_pane = QStringLiteral("find_cme_scrollpane_mobile_sp");
      def.landscape_pane_share = 0.14;
      def.portrait_pane_share = 0.10;
    } else if (def.id == QLatin1String("exam-form")) {
      def.landscape_parent = QStringLiteral("dashboard_mc");
      def.landscape_background = QStringLiteral("dashboard_bg_mc");
      def.background_is_portrait_screen = true;
    }
  }
  return t;
}

std::vector<ScreenDef> make_popups() {
  std::vector<ScreenDef> t = {
      popup("eula", "eula_mc", "eula_mobile_mc", "eula_bg_mc", kMiddlePanel, kMiddlePanel),
      popup("alert", "alert_mc", "alert_mobile_mc", "alert_bg_mc", centred_box(0.9),
            centred_box(0.9)),
      popup("verify-email", "verify_email_panel_mc", "verify_email_panel_mobile_mc",
            "verify_email_bg_mc", centred_box(0.9), centred_box(0.9)),
      popup("login-locked", "login_locked_mc", "login_locked_mobile_mc", "login_locked_bg_mc",
            kUnderLogo, {1, Limit::UnderHeader, 0, Left::Centre, Top::Header}),
      popup("reset-password", "reset_password_mc", "reset_password_mobile_mc",
            "reset_password_bg_mc", centred_box(0.9), centred_box(0.9)),
      popup("reactivate-account", "reactivate_account_mc", "reactivate_account_mobile_mc",
            "reactivate_account_bg_mc",
            {0.95, Limit::Screen, 0.95, Left::Centre, Top::Share, 0.025},
            {0.95, Limit::Screen, 0.95, Left::Centre, Top::Share, 0.025}),
      popup("find-cme-change-location", "find_cme_list_change_location_mc",
            "find_cme_list_change_location_mobile_mc", "find_cme_list_mobile_bg_mc", kUnderLogo,
            kUnderHeader),
      // Kept within the room under the logo bar: the popup stands just under it, so a
      // height up to the whole screen would put its lower part below the bottom edge.
      popup("find-cme-details", "find_cme_details_mc", "find_cme_details_mobile_mc",
            "find_cme_details_bg_mc", {0.95, Limit::UnderLogo, 0, Left::Zero, Top::Logo},
            {0.95, Limit::None, 0, Left::Zero, Top::Header}),
      popup("clearance", "clearance_mc", "clearance_mobile_mc", "clearance_bg_mc",
            {1, Limit::None, 0, Left::Zero, Top::Zero}, {1, Limit::None, 0, Left::Zero, Top::Zero}),
      popup("security-questions", "security_questions_mc", "security_questions_mobile_mc",
            "security_questions_bg_mc", kMiddlePanel, kMiddlePanel),
  };
  for (ScreenDef &def : t) {
    if (def.id == QLatin1String("find-cme-change-location")) {
      def.portrait_placed_as = QStringLiteral("find_cme_list_mobile_mc");
      def.background_under_logo = true; // the examiner list's second background
    } else if (def.id == QLatin1String("clearance")) {
      def.landscape_pane = QStringLiteral("clearance_scrollpane_sp");
      def.portrait_pane = QStringLiteral("clearance_scrollpane_mobile_sp");
      def.landscape_pane_share = def.portrait_pane_share = 1; // right under the layout
    }
  }
  return t;
}

const ScreenDef *find_in(const std::vector<ScreenDef> &t, const QString &id) {
  auto it = std::find_if(t.begin(), t.end(), [&](const ScreenDef &d) { return d.id == id; });
  return it == t.end() ? nullptr : &*it;
}

} // namespace

Placement fit(const FitRule &rule, qreal design_width, qreal design_height, const ScreenBox &s) {
  Placement p;
  if (design_width <= 0 || design_height <= 0) return p;
  qreal limit = std::numeric_limits<qreal>::infinity();
  switch (rule.limit) {
  case Limit::None:
    break;
  case Limit::Screen:
    limit = s.H;
    break;
  case Limit::UnderLogo:
    limit = s.H - s.L;
    break;
  case Limit::UnderHeader:
    limit = s.H - s.P;
    break;
  }
  p.scale = rule.width_share * s.W / design_width;
  if (design_height * p.scale > limit)
    p.scale = (rule.fallback_share > 0 ? rule.fallback_share * s.H : limit) / design_height;
  const qreal w = design_width * p.scale, h = design_height * p.scale;
  p.x = rule.left == Left::Zero ? 0 : (s.W - w) / 2;
  switch (rule.top) {
  case Top::Zero:
    p.y = 0;
    break;
  case Top::Logo:
    p.y = s.L;
    break;
  case Top::Header:
    p.y = s.P;
    break;
  case Top::Centre:
    p.y = (s.H - h) / 2;
    break;
  case Top::Share:
    p.y = rule.top_share * s.H;
    break;
  }
  return p;
}

const std::vector<ScreenDef> &views() {
  static const std::vector<ScreenDef> table = make_views();
  return table;
}

const std::vector<ScreenDef> &popups() {
  static const std::vector<ScreenDef> table = make_popups();
  return table;
}

const ScreenDef *find_view(const QString &id) {
  return find_in(views(), id);
}
const ScreenDef *find_popup(const QString &id) {
  return find_in(popups(), id);
}

const std::vector<QString> &overlay_instances() {
  static const std::vector<QString> names = {
      "loading_mc",
      "loading_bg_mc",
      "activity_alert_mc",
      "activity_alert_bg_mc",
      "mobile_menu_mc",
      "combo_details_bg_mc",
      "combo_details_close_mc",
      "combo_details_close_mobile_mc",
      "combo_details_scrollpane_sp",
      "combo_details_scrollpane_mobile_sp",
  };
  return names;
}

} // namespace cvn
