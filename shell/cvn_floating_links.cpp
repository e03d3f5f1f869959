#include "cvn_floating_links.h"

cvn_floating_links::cvn_floating_links(cvn::ScreenContext &context)
    : ScreenController(context, QStringLiteral("floating_links_mc"), QStringLiteral(""),
                       QStringLiteral("")) {
  register_buttons();
}
