/*
 * Sends the digits and user id through the gateway's share_with_mc, and has the screen manager
 * show this screen when ShareScreen calls code_shown.
 */
#include "cvn_send_to_mc.h"

#include "net/client/cvn_amfphp.h"
#include "shell/cvn_android_screen_manager.h"

cvn_send_to_mc::cvn_send_to_mc(cvn::ScreenContext &context)
    : ShareScreen(context, "send-to-mc", "send_to_mc_mc", "send_to_mc_mobile_mc",
                  "send_to_mc_bg_mc") {}

void cvn_send_to_mc::share(const cvn::net::RemoteId &user_id, const QString &digits) {
  context_.gateway().share_with_mc(user_id, digits);
}

void cvn_send_to_mc::code_shown() {
  screens().show_send_to_mc();
}
