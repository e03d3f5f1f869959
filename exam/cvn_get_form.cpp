#include "cvn_get_form.h"

#include "shell/screen_catalog.h"

cvn_get_form::cvn_get_form(cvn::ScreenContext &context)
    : ScreenController(context, QStringLiteral("get_form_mc"), QStringLiteral("get_form_mobile_mc"),
                       QStringLiteral("get_form_bg_mc")) {
  context.catalog().add_view(cvn::view_row("get-form", "get_form_mc", "get_form_mobile_mc",
                                           "get_form_bg_mc", cvn::ViewGroup::LoggedIn,
                                           {0.95, cvn::FitRule::Limit::Screen, 0.95,
                                            cvn::FitRule::Left::Centre, cvn::FitRule::Top::Zero},
                                           {0.95, cvn::FitRule::Limit::Screen, 0.9,
                                            cvn::FitRule::Left::Centre, cvn::FitRule::Top::Zero}));
  register_buttons();
}
