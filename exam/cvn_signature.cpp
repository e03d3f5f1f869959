#include "cvn_signature.h"

#include "shell/screen_catalog.h"

cvn_signature::cvn_signature(cvn::ScreenContext &context)
    : ScreenController(context, QStringLiteral("signature_mc"),
                       QStringLiteral("signature_mobile_mc"), QStringLiteral("signature_bg_mc")) {
  context.catalog().add_view(cvn::view_row(
      "signature", "signature_mc", "signature_mobile_mc", "signature_bg_mc",
      cvn::ViewGroup::LoggedIn, cvn::fits::centred_box(0.9), cvn::fits::centred_box(0.9)));
  register_buttons();
}
