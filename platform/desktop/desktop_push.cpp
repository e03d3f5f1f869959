/*
 * Checks the application identifier and keeps the latest tags in memory, sending nothing anywhere.
 */
#include "platform/desktop/desktop_push.h"

#include <QDebug>
#include <stdexcept>

namespace cvn::platform {

void DesktopPush::set_up(const PushSetup &setup) {
  if (!is_push_app_id(setup.app_id))
    throw std::runtime_error("the push application identifier is not a UUID");
  set_up_ = true;
  qInfo("push: set up for this run (no push channel on a desktop)");
}

void DesktopPush::send_tags(const Tags &tags) {
  // Tags that come before a successful set_up are dropped, not kept for later.
  if (!set_up_) return;
  tags_ = tags;
  qInfo("push: device tagged (%d tags)", static_cast<int>(tags.size()));
}

} // namespace cvn::platform
