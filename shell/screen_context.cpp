/*
 * Answers screens' requests from the parts start-up handed over and from the sign-in state.
 * image_address relies on image_identity, which reads the user record, sign-in details and device
 * id afresh at each call, so an address made before a new sign-in keeps the old identity.
 */
#include "screen_context.h"

#include "platform/browser.h"

#include <QQuickItem>
#include <QUrl>

namespace cvn {

ScreenContext::ScreenContext(QQuickItem &root, QQuickWindow &stage, TouchInput &touch,
                             cvn_amfphp &gateway, net::ImageTransfers &images,
                             ScreenCatalog &catalog, const Settings &settings,
                             platform::PlatformServices platform)
    : root_(root), stage_(stage), touch_(touch), gateway_(gateway), images_(images),
      catalog_(catalog), settings_(settings), platform_(platform) {}

net::ImageIdentity ScreenContext::image_identity() const {
  // Calling an unbound std::function throws, so empty details stand in until bind_sign_in_details
  // has run.
  const SignInDetails details = sign_in_details_ ? sign_in_details_() : SignInDetails{};
  return {user_record_.user_id().text(), details.first, details.second, device_id_};
}

QUrl ScreenContext::image_address(net::ImageEndpoint endpoint, int page_num) const {
  return net::image_request_address(settings_.website_host, settings_.signing_constant, endpoint,
                                    image_identity(), page_num);
}

bool ScreenContext::open_website_page(const QString &path) const {
  if (!platform_.browser) return false;
  return platform_.browser->open(QUrl(settings_.website_host + path));
}

Control ScreenContext::instance(const QString &name) const {
  // Items have an empty objectName by default, so an empty name would match the first unnamed
  // child.
  if (name.isEmpty()) return {};
  for (QQuickItem *child : root_.childItems())
    if (child->objectName() == name) return Control(child);
  return {};
}

} // namespace cvn
