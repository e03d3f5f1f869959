#include "cvn_floating_links.h"

cvn_floating_links::cvn_floating_links(app_root &root)
    : ScreenController(root, QStringLiteral("floating_links_mc"), QStringLiteral(""), QStringLiteral("")) {
  register_buttons();
}
