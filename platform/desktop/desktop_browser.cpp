#include "desktop_browser.h"

#include <QDesktopServices>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcBrowser, "corvane.browser")

namespace cvn::platform {

bool DesktopBrowser::open(const QUrl &address) {
  if (QDesktopServices::openUrl(address)) return true;
  // The address is one of the app's own pages or a phone number; no query is logged.
  qCWarning(lcBrowser).noquote() << "nothing opened" << address.toString(QUrl::RemoveQuery);
  return false;
}

} // namespace cvn::platform
