#include "cvn_authentication.h"

cvn_authentication::cvn_authentication(app_root &root)
    : ScreenController(root, QStringLiteral("login_mc"), QStringLiteral("login_mobile_mc"), QStringLiteral("login_bg_mc")) {
  register_buttons();
}

void cvn_authentication::handle_login(const amf::Value &) {}

void cvn_authentication::handle_update_password(const amf::Value &) {}

void cvn_authentication::handle_submit_security_answers(const amf::Value &) {}

void cvn_authentication::logout() {}
