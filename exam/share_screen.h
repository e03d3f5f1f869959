// What the send-to-examiner and send-to-motor-carrier screens share: a confirmation popup
// that asks for the last four digits of the SSN, the access code the service issues, and
// how long the code stays valid, counted down on the app clock. An expired code is not
// left on the screen: the popup comes back, so that a new one can be asked for.
#pragma once

#include "net/client/call_arguments.h"
#include "net/client/reply_routes.h"
#include "platform/clock.h"
#include "shell/pending_replies.h"
#include "shell/screen_controller.h"

namespace cvn {

class ShareScreen : public ScreenController, public net::ShareReplies {
  Q_OBJECT
public:
  static const QString kErrorTitle;
  static const QString kErrorMessage;

  // `view` is the screen manager's id of the screen ("send-to-cme").
  ShareScreen(ScreenContext &context, const char *view, const char *landscape, const char *portrait,
              const char *background);
  ~ShareScreen() override;

  void show() override;
  void hide() override;

  // The popup's submit button: the landscape layout's digits, unchanged, to the service.
  void submit();
  // Reply handler of the gateway: the code and its expiry, or the error alert.
  void handle_show(const amf::Value &reply) override;
  // Back to the first state, as at logout: popup shown, digits, code and expiry cleared.
  // A reply to a call made before the reset is dropped.
  void reset();

  // "60 MINUTES" above 60 seconds (minutes rounded up), else "59 SECONDS".
  static QString expiry_text(qint64 seconds_left);
  // A code that would stay valid longer than this is not believed (ten years).
  static constexpr qint64 kMaxSecondsLeft = 10LL * 366 * 24 * 3600;

protected:
  void register_buttons() override;
  // Sends the share call of this screen.
  virtual void share(const net::RemoteId &user_id, const QString &digits) = 0;
  // Runs once a code is shown.
  virtual void code_shown() {}

private:
  void leave();
  void clear_screen();
  void count_down();
  void stop_countdown();

  QString view_;
  qint64 expires_at_ms_ = 0;
  platform::Clock::TimerId countdown_ = 0;
  PendingReplies pending_;
};

} // namespace cvn
