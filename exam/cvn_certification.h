// Drives the medical certificate screen: the dates of the driver's current certificate and
// the examiner who issued it, loaded from the user record and saved with
// save_certification.
#pragma once

#include "net/client/reply_routes.h"
#include "shell/screen_controller.h"

namespace cvn {
class KeyboardPan;
}

class cvn_certification : public cvn::ScreenController, public cvn::net::CertificationReplies {
  Q_OBJECT
public:
  explicit cvn_certification(cvn::ScreenContext &context);

  // Shows the view (its show step hides the last save's confirmation); hide() goes back
  // to the dashboard.
  void show() override;
  void hide() override;
  // Fills both layouts from the user record (at login), or empties them (at logout).
  void load_data();
  void reset();
  // The save control: the twelve fields of the landscape copy, as typed.
  void save();
  void handle_save_certification(const amf::Value &reply) override;
  void update_certification_hints();

  // The portrait layout is moved up for the soft keyboard; every show puts it back.
  bool is_panned() const;
  cvn::KeyboardPan &pan() { return *pan_; }

protected:
  void register_buttons() override;

private:
  void declare_pan();
  cvn::KeyboardPan *pan_ = nullptr;
};
