// Live and peak heap bytes of this program, from a counting global operator new and
// delete (heap_meter.cpp). Link heap_meter.cpp into a program to use it; it counts
// every operator new in every thread, so measure one thing at a time.
#pragma once

#include <cstddef>

namespace cvn::heap_meter {

// Bytes held through operator new right now (as the allocator rounds them).
std::size_t live();
// The highest live() since the last reset_peak().
std::size_t peak();
// Starts a new peak at what is live now.
void reset_peak();

// The peak above what was live when it was made, while it is in scope.
class Scope {
public:
  Scope() : start_(live()) { reset_peak(); }
  std::size_t extra() const { return peak() - start_; }

private:
  std::size_t start_;
};

} // namespace cvn::heap_meter
