#include "cvn_ads.h"

cvn_ads::cvn_ads(cvn::ScreenContext &context)
    : ScreenController(context, QStringLiteral(""), QStringLiteral(""), QStringLiteral("")) {
  register_buttons();
}
