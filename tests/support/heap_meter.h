// Peak heap growth of this program while a Scope lives, from a counting global operator
// new and delete (heap_meter.cpp; link it into a program to use this). Outside a Scope
// the operators cost one flag test; inside, every thread's blocks are counted, so
// measure one thing at a time, and one Scope at a time.
#pragma once

#include <cstddef>

namespace cvn::heap_meter {

class Scope {
public:
  Scope();
  ~Scope();
  Scope(const Scope &) = delete;
  Scope &operator=(const Scope &) = delete;
  // The most bytes held at once above what was held when the Scope was made (blocks
  // as the allocator rounds them; freeing older blocks counts against it).
  std::size_t extra() const;
};

} // namespace cvn::heap_meter
