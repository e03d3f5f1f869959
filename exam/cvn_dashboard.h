// Drives the dashboard: the to-do list of the driver's part of the exam form, marked from the
// user record, with the certificate's expiry, and (in landscape) the ways to the rest of the
// app.
#pragma once

#include "shell/screen_controller.h"

#include <functional>

class cvn_exam_menu;

class cvn_dashboard : public cvn::ScreenController {
  Q_OBJECT
public:
  // The to-do buttons open the form screens through `exam_menu`'s handlers; `sign_out` is
  // the login's logout.
  cvn_dashboard(cvn::ScreenContext &context, cvn_exam_menu &exam_menu,
                std::function<void()> sign_out);

  void show() override;
  void hide() override;

  // Marks personal information, medical history and the certificate from the user record and
  // writes the certificate's expiry. Runs at each login and whenever a form save replaces the
  // record; the health questions and the signature are left as they are.
  void load_dashboard();
  // The signature is stored: its item is done for the rest of the run, signed out or not.
  void signature_complete();

  void certification_click();
  // What the find-examiner control opens: the examiner search's `show`.
  void bind_find_examiners(std::function<void()> find) { find_examiners_ = std::move(find); }

  // The looks of a to-do mark.
  static constexpr int kToDoLook = 1;
  static constexpr int kDoneLook = 2;
  // The expiry line when the record holds no expiry date.
  static const QString kNoExpiryMessage;

protected:
  void register_buttons() override;

private:
  // Item `index` (1 to 5): its mark's look, and its button shown only while to do.
  void mark_item(int index, bool done);

  cvn_exam_menu &exam_menu_;
  std::function<void()> sign_out_;
  std::function<void()> find_examiners_;
};
