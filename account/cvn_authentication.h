// Drives the login view, keeps the user record, and signs the user out; also the two roads
// back from a refused login (an expired password, a locked account).
#pragma once

#include "account/account_rules.h"
#include "account/password_note.h"
#include "account/password_reset.h"
#include "account/reactivation.h"
#include "net/client/reply_routes.h"
#include "shell/screen_controller.h"

#include <functional>
#include <optional>
#include <vector>

class cvn_authentication : public cvn::ScreenController, public cvn::net::AuthenticationReplies {
  Q_OBJECT
public:
  // The form screens' parts in signing in and out, bound by start-up: what load_user_info
  // calls, in its order, and what logout resets, in its order.
  struct UserScreens {
    std::vector<std::function<void()>> load;
    std::vector<std::function<void()>> reset;
  };

  explicit cvn_authentication(cvn::ScreenContext &context);
  void bind_user_screens(UserScreens screens) { user_screens_ = std::move(screens); }
  // What tags the device with the user after each successful login (push notifications).
  void bind_device_tagging(std::function<void()> tag) { tag_device_ = std::move(tag); }

  void show() override;
  void hide() override;

  // The sign-in button: both tests, then the call.
  void sign_in();
  // The two roads back from a refused login.
  cvn::PasswordResetPopup &reset_password() { return *reset_password_; }
  cvn::ReactivationPopups &reactivation() { return *reactivation_; }
  // Reply handlers of the gateway.
  void handle_login(const amf::Value &reply) override;
  void handle_update_password(const amf::Value &reply) override;
  void handle_submit_security_answers(const amf::Value &reply) override;
  void load_user_info();
  void logout();

  // The user record of the last login reply (a refusal keeps its `user` part, which may be
  // absent); none before the first reply.
  const std::optional<amf::Value> &user() const { return context_.user_record().value(); }
  QString login_username, login_password; // as typed at the last sign-in that passed the tests

protected:
  void register_buttons() override;

private:
  void declare_screens(cvn::ScreenCatalog &catalog);
  // Evaluates the rules on the password as typed and marks the note's rows.
  cvn::PasswordRules update_password_note();
  void show_password_note(bool shown);

  cvn::PasswordNote password_note_;
  cvn::PasswordResetPopup *reset_password_;
  cvn::ReactivationPopups *reactivation_;
  UserScreens user_screens_;
  std::function<void()> tag_device_;
};
