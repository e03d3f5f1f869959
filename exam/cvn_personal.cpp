#include "cvn_personal.h"

#include "shell/cvn_combo.h"

cvn_personal::cvn_personal(app_root &root)
    : ScreenController(root, QStringLiteral("personal_mc"), QStringLiteral("personal_mobile_mc"), QStringLiteral("personal_bg_mc")) {
  auto both_lists = [&](const char *name, cvn_combo *&landscape, cvn_combo *&portrait) {
    landscape = new cvn_combo(root, ref.child(QString::fromLatin1(name)), this);
    portrait = new cvn_combo(root, mobileRef.child(QString::fromLatin1(name)), this);
  };
  both_lists("state_cb", statebox, stateboxMobile);
  both_lists("issuing_state_cb", issuing_statebox, issuing_stateboxMobile);
  both_lists("gender_cb", genderbox, genderboxMobile);
  both_lists("certificate_2years_cb", certificate_2yearsbox, certificate_2yearsboxMobile);
  both_lists("clp_cdl_cb", clpcdlbox, clpcdlboxMobile);
  register_buttons();
}

void cvn_personal::handle_save_personal(const amf::Value &) {}
