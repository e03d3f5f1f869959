// A Push for tests: supported or not, a set-up that can be made to fail, and every set-up
// and tag set it was given.
#pragma once

#include "platform/push.h"

#include <stdexcept>
#include <vector>

namespace cvn::platform {

class FakePush final : public Push {
public:
  bool supported() const override { return supported_; }
  void set_up(const PushSetup &setup) override {
    setups.push_back(setup);
    if (fail_set_up) throw std::runtime_error("the push service refused the set-up");
  }
  void send_tags(const Tags &tags) override { sent_tags.push_back(tags); }

  bool supported_ = true;
  bool fail_set_up = false;
  std::vector<PushSetup> setups;
  std::vector<Tags> sent_tags;
};

} // namespace cvn::platform
