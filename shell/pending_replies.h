// The calls of a screen whose replies are still to come, counted so that a reply to a call
// made before the last reset (a logout) is dropped: it belongs to the driver who left.
// The gateway routes replies by operation, not by call, so a count is what can be kept.
#pragma once

namespace cvn {

class PendingReplies {
public:
  // A call went out.
  void sent() { ++count_; }
  // A reply came: true when it answers a call made since the last reset.
  bool take() {
    if (count_ == 0) return false;
    --count_;
    return true;
  }
  // Every call still out is forgotten.
  void reset() { count_ = 0; }

private:
  int count_ = 0;
};

} // namespace cvn
