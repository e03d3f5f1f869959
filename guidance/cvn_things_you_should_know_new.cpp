#include "cvn_things_you_should_know_new.h"

#include "shell/screen_catalog.h"

cvn_things_you_should_know_new::cvn_things_you_should_know_new(cvn::ScreenContext &context)
    : ScreenController(context, QStringLiteral("things_you_should_know_new_mc"),
                       QStringLiteral("things_you_should_know_new_mobile_mc"),
                       QStringLiteral("tysk_bg_mc")) {
  context.catalog().add_view(cvn::view_row(
      "things-you-should-know", "things_you_should_know_new_mc",
      "things_you_should_know_new_mobile_mc", "tysk_bg_mc", cvn::ViewGroup::LoggedIn));
  register_buttons();
}
