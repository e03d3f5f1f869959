#include "cvn_authentication.h"

#include "shell/screen_catalog.h"

using cvn::fits::centred_box;

cvn_authentication::cvn_authentication(cvn::ScreenContext &context)
    : ScreenController(context, QStringLiteral("login_mc"), QStringLiteral("login_mobile_mc"),
                       QStringLiteral("login_bg_mc")) {
  cvn::ScreenCatalog &catalog = context.catalog();
  cvn::ScreenDef login = cvn::view_row("login", "login_mc", "login_mobile_mc", "login_bg_mc",
                                       cvn::ViewGroup::LoggedOut);
  login.hides_both_groups = true;
  catalog.add_view(std::move(login));
  catalog.add_popup(cvn::popup_row("login-locked", "login_locked_mc", "login_locked_mobile_mc",
                                   "login_locked_bg_mc", cvn::fits::under_logo,
                                   {1, cvn::FitRule::Limit::UnderHeader, 0,
                                    cvn::FitRule::Left::Centre, cvn::FitRule::Top::Header}));
  catalog.add_popup(cvn::popup_row("reset-password", "reset_password_mc",
                                   "reset_password_mobile_mc", "reset_password_bg_mc",
                                   centred_box(0.9), centred_box(0.9)));
  const cvn::FitRule reactivate{
      0.95, cvn::FitRule::Limit::Screen, 0.95, cvn::FitRule::Left::Centre, cvn::FitRule::Top::Share,
      0.025};
  catalog.add_popup(cvn::popup_row("reactivate-account", "reactivate_account_mc",
                                   "reactivate_account_mobile_mc", "reactivate_account_bg_mc",
                                   reactivate, reactivate));
  catalog.add_form({"login_mc", "login_mobile_mc", {"username_txt", "password_txt"}});
  catalog.add_form(
      {"reset_password_mc", "reset_password_mobile_mc", {"password_txt", "retype_password_txt"}});
  catalog.add_form(
      {"reactivate_account_mc", "reactivate_account_mobile_mc", {"answer1_txt", "answer2_txt"}});
  register_buttons();
}

void cvn_authentication::handle_login(const amf::Value &) {}

void cvn_authentication::handle_update_password(const amf::Value &) {}

void cvn_authentication::handle_submit_security_answers(const amf::Value &) {}

void cvn_authentication::logout() {}
