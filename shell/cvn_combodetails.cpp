#include "cvn_combodetails.h"

cvn_combodetails::cvn_combodetails(app_root &root)
    : ScreenController(root, QStringLiteral("combo_details_scrollpane_sp"), QStringLiteral("combo_details_scrollpane_mobile_sp"), QStringLiteral("combo_details_bg_mc")) {
  register_buttons();
}
