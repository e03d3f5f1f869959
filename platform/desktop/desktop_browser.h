// The desktop's default browser and dialer, through the desktop services.
#pragma once

#include "platform/browser.h"

namespace cvn::platform {

class DesktopBrowser final : public Browser {
public:
  bool open(const QUrl &address) override;
};

} // namespace cvn::platform
