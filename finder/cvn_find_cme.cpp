#include "cvn_find_cme.h"

cvn_find_cme::cvn_find_cme(app_root &root)
    : ScreenController(root, QStringLiteral("find_cme_list_mc"), QStringLiteral("find_cme_list_mobile_mc"), QStringLiteral("find_cme_list_bg_mc")) {
  register_buttons();
}

void cvn_find_cme::handle_get_cme_list(const amf::Value &) {}

void cvn_find_cme::handle_get_lat_long(const amf::Value &) {}
