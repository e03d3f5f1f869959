#include "screen_context.h"

#include "platform/browser.h"

#include <QQuickItem>
#include <QUrl>

namespace cvn {

ScreenContext::ScreenContext(QQuickItem &root, QQuickWindow &stage, TouchInput &touch,
                             cvn_amfphp &gateway, ScreenCatalog &catalog, const Settings &settings,
                             platform::PlatformServices platform)
    : root_(root), stage_(stage), touch_(touch), gateway_(gateway), catalog_(catalog),
      settings_(settings), platform_(platform) {}

bool ScreenContext::open_website_page(const QString &path) const {
  if (!platform_.browser) return false;
  return platform_.browser->open(QUrl(settings_.website_host + path));
}

Control ScreenContext::instance(const QString &name) const {
  if (name.isEmpty()) return {};
  for (QQuickItem *child : root_.childItems())
    if (child->objectName() == name) return Control(child);
  return {};
}

} // namespace cvn
