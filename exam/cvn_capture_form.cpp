#include "cvn_capture_form.h"

#include "shell/screen_catalog.h"

cvn_capture_form::cvn_capture_form(cvn::ScreenContext &context)
    : ScreenController(context, QStringLiteral("capture_form_mc"),
                       QStringLiteral("capture_form_mobile_mc"),
                       QStringLiteral("capture_form_bg_mc")) {
  context.catalog().add_view(cvn::view_row(
      "capture-form", "capture_form_mc", "capture_form_mobile_mc", "capture_form_bg_mc",
      cvn::ViewGroup::LoggedIn, cvn::fits::top_panel, cvn::fits::top_panel));
  register_buttons();
}
