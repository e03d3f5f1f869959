// What the PNG check of an uploaded image costs: a page photo as the app uploads it (1150 px
// wide), the largest image the caps allow, and an inflation bomb, each beside libpng decoding
// the same bytes whole (the obvious peer), as a ratio in the same run.
#include "service/images/png_check.h"

#include "tests/service/png_samples.h"

#include <chrono>
#include <cstdio>
#include <functional>

namespace {

using Clock = std::chrono::steady_clock;
namespace samples = cvn::service::png_samples;

// Milliseconds per call, the best of a few rounds.
double best_ms(int calls, const std::function<void()> &work) {
  double best = 1e300;
  for (int round = 0; round < 5; ++round) {
    const auto start = Clock::now();
    for (int i = 0; i < calls; ++i)
      work();
    best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count() /
                              calls);
  }
  return best;
}

void measure(const char *label, const samples::Bytes &file, int calls) {
  bool ours_ok = false, theirs_ok = false;
  const double ours = best_ms(calls, [&] { ours_ok = cvn::service::check_png(file).ok(); });
  const double theirs = best_ms(calls, [&] { theirs_ok = samples::libpng_reads(file); });
  std::printf("%-44s %8.2f MB  check %8.3f ms (%s)  libpng %8.3f ms (%s)  ratio %.2f\n", label,
              file.size() / 1e6, ours, ours_ok ? "accepted" : "refused", theirs,
              theirs_ok ? "read" : "failed", ours / theirs);
}

} // namespace

int main() {
  measure("page photo 1150x862 RGB, noisy", samples::encode({1150, 862, 2, 8, false, true}), 5);
  measure("page photo 1150x1533 RGBA, noisy", samples::encode({1150, 1533, 6, 8, false, true}), 3);
  measure("signature 400x1000 RGB, drawn", samples::encode({400, 1000, 2, 8}), 20);
  measure("largest allowed 4096x4096 RGBA 16-bit, flat",
          samples::file_of({{"IHDR", samples::header(4096, 4096, 16, 6)},
                            {"IDAT", samples::deflated_zeros(4096ull * (1 + 4096 * 8))},
                            {"IEND", {}}}),
          2);
  measure("bomb: 64x64 declared, 1 GiB of zeros inflated",
          samples::file_of({{"IHDR", samples::header(64, 64, 8, 2)},
                            {"IDAT", samples::deflated_zeros(std::size_t{1} << 30)},
                            {"IEND", {}}}),
          2);
  return 0;
}
