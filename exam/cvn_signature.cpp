#include "cvn_signature.h"

cvn_signature::cvn_signature(app_root &root)
    : ScreenController(root, QStringLiteral("signature_mc"), QStringLiteral("signature_mobile_mc"), QStringLiteral("signature_bg_mc")) {
  register_buttons();
}
