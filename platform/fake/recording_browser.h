// A Browser for tests: keeps every address it was asked to open.
#pragma once

#include "platform/browser.h"

#include <vector>

namespace cvn::platform {

class RecordingBrowser final : public Browser {
public:
  bool open(const QUrl &address) override {
    opened.push_back(address);
    return true;
  }
  std::vector<QUrl> opened;
};

} // namespace cvn::platform
