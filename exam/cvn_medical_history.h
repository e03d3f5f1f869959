// Drives the medical history screen: four free texts (medications, surgeries, other
// history, treating providers), one page each behind four tabs in landscape and one under
// the other in portrait, saved together with save_medical_history.
#pragma once

#include "net/client/reply_routes.h"
#include "shell/screen_controller.h"

namespace cvn {
class KeyboardPan;
}

class cvn_medical_history : public cvn::ScreenController, public cvn::net::MedicalHistoryReplies {
  Q_OBJECT
public:
  explicit cvn_medical_history(cvn::ScreenContext &context);

  void show() override;
  void hide() override;
  // Fills both layouts from the user record (at login), or empties them and returns to
  // the first page (at logout).
  void load_data();
  void reset();
  // Shows the landscape page `paging` (1 to 4) and hides the other three.
  void goto_page();
  void save();
  void handle_save_medical_history(const amf::Value &reply) override;

  int paging = 1;
  // The portrait layout is moved up for the soft keyboard; every show puts it back.
  bool is_panned() const;
  cvn::KeyboardPan &pan() { return *pan_; }

protected:
  void register_buttons() override;

private:
  void declare_pan();
  cvn::KeyboardPan *pan_ = nullptr;
};
