#include "cvn_medical_history.h"

#include "shell/screen_catalog.h"

cvn_medical_history::cvn_medical_history(cvn::ScreenContext &context)
    : ScreenController(context, QStringLiteral("medical_history_mc"),
                       QStringLiteral("medical_history_mobile_mc"),
                       QStringLiteral("medical_history_bg_mc")) {
  cvn::ScreenDef view =
      cvn::view_row("medical-history", "medical_history_mc", "medical_history_mobile_mc",
                    "medical_history_bg_mc", cvn::ViewGroup::LoggedIn);
  view.background_under_logo = true;
  view.on_show = undo_pan_on_show(is_panned, /*clear_focus_in_landscape=*/true);
  context.catalog().add_view(std::move(view));
  context.catalog().add_form(
      {"medical_history_mc",
       "medical_history_mobile_mc",
       {"medications_mc/medications_txt", "surgeries_mc/surgeries_txt", "other_mc/other_txt",
        "treating_providers_mc/treating_providers_txt"}});
  register_buttons();
}

void cvn_medical_history::handle_save_medical_history(const amf::Value &) {}
