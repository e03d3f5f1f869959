// Drives the personal information screen: the driver's personal and license data, loaded
// from the user record and saved with save_personal.
#pragma once

#include "net/client/reply_routes.h"
#include "shell/screen_controller.h"

namespace cvn {
class KeyboardPan;
}

class cvn_combo;

class cvn_personal : public cvn::ScreenController, public cvn::net::PersonalReplies {
  Q_OBJECT
public:
  explicit cvn_personal(cvn::ScreenContext &context);

  void show() override;
  void hide() override;
  // Fills both layouts from the user record (at login), or clears them (at logout).
  void load_data();
  void reset();
  // The save control: the landscape copy, with the phone and the date of birth joined.
  void save();
  void handle_save_personal(const amf::Value &reply) override;

  // The portrait layout is moved up for the soft keyboard; every show puts it back.
  bool is_panned() const;
  cvn::KeyboardPan &pan() { return *pan_; }

  // The five lists of each layout; the screen manager keeps each pair equal.
  cvn_combo *statebox, *stateboxMobile;
  cvn_combo *issuing_statebox, *issuing_stateboxMobile;
  cvn_combo *genderbox, *genderboxMobile;
  cvn_combo *certificate_2yearsbox, *certificate_2yearsboxMobile;
  cvn_combo *clpcdlbox, *clpcdlboxMobile;

  // The date of birth as save_personal sends it: year, month and day joined by hyphens, the
  // month and day made two characters (empty gives "01"), then " 00:00:00".
  static QString date_of_birth(const QString &year, const QString &month, const QString &day);
  // The record's phone in its three parts: split at each hyphen (parts past the third are
  // dropped); a number without hyphens is cut 3, 3 and the rest.
  static QStringList phone_parts(const QString &phone);

protected:
  void register_buttons() override;

private:
  void declare_pan();
  cvn::KeyboardPan *pan_ = nullptr;
  void fill_lists();
  // Each list pair, in the order of the form.
  std::vector<std::pair<cvn_combo *, cvn_combo *>> list_pairs() const;
  void set_both_lists(cvn_combo *landscape, cvn_combo *portrait, const QString &value);
};
