#include "cvn_personal.h"

#include "shell/cvn_combo.h"
#include "shell/screen_catalog.h"

cvn_personal::cvn_personal(cvn::ScreenContext &context)
    : ScreenController(context, QStringLiteral("personal_mc"), QStringLiteral("personal_mobile_mc"),
                       QStringLiteral("personal_bg_mc")) {
  auto both_lists = [&](const char *name, cvn_combo *&landscape, cvn_combo *&portrait) {
    landscape = new cvn_combo(context, ref.child(QString::fromLatin1(name)), this);
    portrait = new cvn_combo(context, mobileRef.child(QString::fromLatin1(name)), this);
  };
  both_lists("state_cb", statebox, stateboxMobile);
  both_lists("issuing_state_cb", issuing_statebox, issuing_stateboxMobile);
  both_lists("gender_cb", genderbox, genderboxMobile);
  both_lists("certificate_2years_cb", certificate_2yearsbox, certificate_2yearsboxMobile);
  both_lists("clp_cdl_cb", clpcdlbox, clpcdlboxMobile);
  cvn::ScreenDef view = cvn::view_row("personal", "personal_mc", "personal_mobile_mc",
                                      "personal_bg_mc", cvn::ViewGroup::LoggedIn);
  view.background_under_logo = true;
  view.on_show = undo_pan_on_show(is_panned, /*clear_focus_in_landscape=*/true);
  context.catalog().add_view(std::move(view));
  context.catalog().add_form(
      {.landscape = "personal_mc",
       .portrait = "personal_mobile_mc",
       .texts = {"first_name_txt", "middle_initial_txt", "last_name_txt", "address_txt", "city_txt",
                 "zip_txt", "dob_day_txt", "dob_month_txt", "dob_year_txt", "phone1_txt",
                 "phone2_txt", "phone3_txt", "license_number_txt"},
       .lists = {{statebox, stateboxMobile},
                 {issuing_statebox, issuing_stateboxMobile},
                 {genderbox, genderboxMobile},
                 {certificate_2yearsbox, certificate_2yearsboxMobile},
                 {clpcdlbox, clpcdlboxMobile}}});
  register_buttons();
}

void cvn_personal::handle_save_personal(const amf::Value &) {}
