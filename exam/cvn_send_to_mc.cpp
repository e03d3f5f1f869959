#include "cvn_send_to_mc.h"

#include "shell/screen_catalog.h"

cvn_send_to_mc::cvn_send_to_mc(cvn::ScreenContext &context)
    : ScreenController(context, QStringLiteral("send_to_mc_mc"),
                       QStringLiteral("send_to_mc_mobile_mc"), QStringLiteral("send_to_mc_bg_mc")) {
  context.catalog().add_view(cvn::view_row("send-to-mc", "send_to_mc_mc", "send_to_mc_mobile_mc",
                                           "send_to_mc_bg_mc", cvn::ViewGroup::LoggedIn,
                                           cvn::fits::top_panel, cvn::fits::top_panel));
  context.catalog().add_form({"send_to_mc_mc", "send_to_mc_mobile_mc", {"ssn_popup_mc/last4_txt"}});
  register_buttons();
}

void cvn_send_to_mc::handle_show(const amf::Value &) {}
