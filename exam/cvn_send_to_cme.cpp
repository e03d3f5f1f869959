/*
 * Sends the access code's digits and the user id to the gateway's share_with_cme, on top of
 * ShareScreen's shared behaviour.
 */
#include "cvn_send_to_cme.h"

#include "net/client/cvn_amfphp.h"

cvn_send_to_cme::cvn_send_to_cme(cvn::ScreenContext &context)
    : ShareScreen(context, "send-to-cme", "send_to_cme_mc", "send_to_cme_mobile_mc",
                  "send_to_cme_bg_mc") {}

void cvn_send_to_cme::share(const cvn::net::RemoteId &user_id, const QString &digits) {
  context_.gateway().share_with_cme(user_id, digits);
}
