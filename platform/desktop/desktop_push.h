// The desktop's stand-in for a push service: a desktop has no push channel to this app,
// so it keeps the set-up and the tags for the run and says what it was asked in the log
// (never the tags' values, which name the driver).
#pragma once

#include "platform/push.h"

namespace cvn::platform {

class DesktopPush final : public Push {
public:
  bool supported() const override { return true; }
  void set_up(const PushSetup &setup) override;
  void send_tags(const Tags &tags) override;

  bool is_set_up() const { return set_up_; }
  const Tags &tags() const { return tags_; }

private:
  bool set_up_ = false;
  Tags tags_;
};

} // namespace cvn::platform
