#include "cvn_ads.h"

cvn_ads::cvn_ads(app_root &root)
    : ScreenController(root, QStringLiteral(""), QStringLiteral(""), QStringLiteral("")) {
  register_buttons();
}
