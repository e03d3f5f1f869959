// Cost of signing a request against the cost of hashing the signed bytes alone.
// Prints Google Benchmark figures, then the signing / raw SHA-256 ratios.
#include "net/protocol/signing.h"
#include "net/protocol/text_form.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

using namespace cvn::protocol;

// Both sides of each ratio are fed this constant and kDevice, so the two times cover the same
// input.
constexpr std::string_view kConstant = "Kx7#corvane-signing-constant-2024";
constexpr std::string_view kDevice = "3f9a0c1e7b2d4a6c8e0f1a3b5c7d9e";

// The name must be one that find_operation knows, because its result is dereferenced straight
// away.
const Operation &op(std::string_view name) {
  return *find_operation(name);
}

// Built once and handed out by reference, so the loops that use it don't time the making of these
// strings.
const std::vector<std::string> &personal_texts() {
  static const std::vector<std::string> v = {"Marcus",
                                             "J",
                                             "Delacroix-Whitfield",
                                             "4821 North Industrial Parkway Apt 12",
                                             "Joliet",
                                             "IL",
                                             "60435",
                                             "(815) 555-0142",
                                             "M",
                                             "1978-06-14",
                                             "D1234-56789-01234",
                                             "IL",
                                             "CDL-A",
                                             "1",
                                             "100482"};
  return v;
}

// The same fields as personal_texts wrapped as AMF values, so the typed signing path can be set
// against the text one.
std::vector<amf::Value> personal_values() {
  std::vector<amf::Value> v;
  for (const auto &t : personal_texts())
    v.emplace_back(t);
  // The last field turns from text into an integer, which gives the typed path a number to format.
  // The AMF ratio divides by the raw hash of the texts, so it has to come out as the same digits,
  // 100482.
  v.back() = std::int32_t{100482};
  return v;
}

// 32 answers with a parallel list of details. i % 7 == 3 picks questions 3, 10, 17, 24 and 31, and
// i / 7 then gives 0 to 4, so each note is used exactly once; the other 27 details are empty
// strings.
std::vector<amf::Value> questionnaire() {
  static const char *kNotes[] = {
      "Type 2 diabetes, controlled with metformin 500mg twice daily; A1C 6.8 in March.",
      "Left knee arthroscopy in 2019 - fully recovered, no restrictions.",
      "Mild sleep apnea (AHI 12), uses CPAP nightly; compliance report attached.",
      "Hypertension: lisinopril 10mg. Last reading 128/82 at the clinic.",
      "Wears corrective lenses while driving.",
  };
  amf::Array answers, details;
  for (int i = 0; i < 32; ++i) {
    answers.dense.emplace_back(std::int32_t{i % 7 == 3 ? 1 : 0});
    details.dense.emplace_back(i % 7 == 3 ? std::string(kNotes[(i / 7) % 5]) : std::string());
  }
  return {"100482", answers, details, std::int32_t{0}};
}

// Puts the constant on both sides of the text in one string. The raw SHA-256 benchmarks call it
// before their loops, so joining is not part of their time.
std::string signed_bytes(std::string_view canonical) {
  return std::string(kConstant) + std::string(canonical) + std::string(kConstant);
}

// The canonical text is rebuilt on every pass, so this times text and hash together; only the
// operation lookup and the input are prepared beforehand.
void BM_SignSavePersonalTexts(benchmark::State &state) {
  const auto &o = op("save_personal");
  const auto &values = personal_texts();
  for (auto _ : state)
    benchmark::DoNotOptimize(generate_hash(kConstant, canonical_text(o, values, kDevice)));
}
BENCHMARK(BM_SignSavePersonalTexts);

// request_hash goes from typed values to the hash in one call, so formatting the values is timed
// too.
void BM_SignSavePersonalValues(benchmark::State &state) {
  const auto &o = op("save_personal");
  const auto values = personal_values();
  for (auto _ : state)
    benchmark::DoNotOptimize(request_hash(kConstant, o, values, kDevice));
}
BENCHMARK(BM_SignSavePersonalValues);

// The canonical text alone, to see how the signing cost splits.
void BM_CanonicalSavePersonal(benchmark::State &state) {
  const auto &o = op("save_personal");
  const auto &values = personal_texts();
  for (auto _ : state)
    benchmark::DoNotOptimize(canonical_text(o, values, kDevice));
}
BENCHMARK(BM_CanonicalSavePersonal);

// Hashing the three pieces of a ready canonical text.
void BM_HashSavePersonal(benchmark::State &state) {
  const auto canonical = canonical_text(op("save_personal"), personal_texts(), kDevice);
  for (auto _ : state)
    benchmark::DoNotOptimize(generate_hash(kConstant, canonical));
}
BENCHMARK(BM_HashSavePersonal);

// The divisor for both save_personal ratios: one digest over bytes that are ready before timing
// starts.
void BM_RawSha256SavePersonal(benchmark::State &state) {
  const auto bytes = signed_bytes(canonical_text(op("save_personal"), personal_texts(), kDevice));
  // Shows the input length beside the time, since the cost of a digest grows with it.
  state.counters["bytes"] = static_cast<double>(bytes.size());
  for (auto _ : state)
    benchmark::DoNotOptimize(sha256_hex(bytes));
}
BENCHMARK(BM_RawSha256SavePersonal);

void BM_SignSaveQaData(benchmark::State &state) {
  const auto &o = op("save_qa_data");
  const auto values = questionnaire();
  for (auto _ : state)
    benchmark::DoNotOptimize(request_hash(kConstant, o, values, kDevice));
}
BENCHMARK(BM_SignSaveQaData);

void BM_CanonicalSaveQaData(benchmark::State &state) {
  const auto &o = op("save_qa_data");
  const auto values = questionnaire();
  for (auto _ : state)
    benchmark::DoNotOptimize(canonical_text_of(o, values, kDevice));
}
BENCHMARK(BM_CanonicalSaveQaData);

// The stripped text alone, written into a kept buffer as request_hash writes it: what the
// signing adds to the digest's own work.
void BM_StrippedTextSaveQaData(benchmark::State &state) {
  const auto &o = op("save_qa_data");
  const auto values = questionnaire();
  // Kept outside the loop so that later passes can reuse the storage instead of timing a fresh
  // allocation.
  std::string buf;
  for (auto _ : state) {
    detail::TextOut out(buf, 0);
    detail::write_stripped_canonical(out, o, values, kDevice);
    benchmark::DoNotOptimize(out.data());
    // Together with the escaped pointer above, this makes the compiler treat the written bytes as
    // read; otherwise it could drop the writes being timed.
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_StrippedTextSaveQaData);

void BM_RawSha256SaveQaData(benchmark::State &state) {
  const auto bytes = signed_bytes(canonical_text_of(op("save_qa_data"), questionnaire(), kDevice));
  state.counters["bytes"] = static_cast<double>(bytes.size());
  for (auto _ : state)
    benchmark::DoNotOptimize(sha256_hex(bytes));
}
BENCHMARK(BM_RawSha256SaveQaData);

// Console output as usual, keeping each benchmark's real time for the ratios: the
// median when repetitions are run, else the single run.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
  // Colour only on a terminal, so redirected output holds no escape codes.
  RecordingReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

  // Times are keyed by the bare function name, without the suffixes that arguments or repetitions
  // add, so main can look them up by that name. Aggregates other than the median are not stored,
  // and a repeated plain run overwrites the one before it.
  void ReportRuns(const std::vector<Run> &runs) override {
    for (const auto &r : runs) {
      const auto &name = r.run_name.function_name;
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
        median_[name] = r.GetAdjustedRealTime();
      else if (r.run_type == Run::RT_Iteration)
        single_[name] = r.GetAdjustedRealTime();
    }
    // The base class does the printing; without this call the usual table would not appear.
    ConsoleReporter::ReportRuns(runs);
  }

  // Prints num over den, so 600 ns against 500 ns gives 1.20x. The "ns" label relies on the
  // benchmarks keeping the library's default time unit. If either one did not run, for instance
  // because of a filter, the row is left out, which also avoids dividing by zero.
  void print_ratio(const char *label, const std::string &num, const std::string &den) const {
    const double n = time_of(num), d = time_of(den);
    if (n <= 0 || d <= 0) return;
    std::printf("%-36s %8.1f ns / %8.1f ns = %.2fx\n", label, n, d, n / d);
  }

private:
  // The median wins over a single run, and 0 means that no time was recorded under this name.
  double time_of(const std::string &name) const {
    if (auto it = median_.find(name); it != median_.end()) return it->second;
    if (auto it = single_.find(name); it != single_.end()) return it->second;
    return 0;
  }
  std::map<std::string, double> median_, single_;
};

} // namespace

// Runs nine repetitions, interleaved, and reports medians unless told otherwise: a shared
// build machine is noisy, and one run of a sub-microsecond benchmark can be off by 30%.
int main(int argc, char **argv) {
  // A copy of the argument pointers, because argv itself has no room for extra flags.
  std::vector<char *> args(argv, argv + argc);
  bool repetitions_given = false;
  for (int i = 1; i < argc; ++i)
    repetitions_given =
        repetitions_given || std::string_view(argv[i]).starts_with("--benchmark_repetitions");
  // Repetitions of the benchmarks are interleaved at random, so that a load on the machine
  // that comes and goes weighs on a ratio's two sides alike.
  std::string reps = "--benchmark_repetitions=9", only = "--benchmark_report_aggregates_only=true",
              interleave = "--benchmark_enable_random_interleaving=true";
  // A repetitions flag from the user turns off all three defaults, not just the count.
  if (!repetitions_given) {
    // Each insert goes right behind the program name and ahead of the user's flags. The library
    // takes the last value it parses, so a user's own setting for aggregates or interleaving still
    // wins. The vector holds pointers into the three strings, which must therefore outlive
    // Initialize.
    args.insert(args.begin() + 1, interleave.data());
    args.insert(args.begin() + 1, only.data());
    args.insert(args.begin() + 1, reps.data());
  }
  int n = static_cast<int>(args.size());
  // Removes the flags it recognises and lowers n, so from here on n, not args.size(), is the
  // number of arguments; whatever remains after the program name is unrecognised.
  benchmark::Initialize(&n, args.data());
  if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::printf("\nsigning / raw SHA-256 of the same signed bytes (goal: within 1.2x)\n");
  // These strings must match the benchmark function names exactly; after a rename the row would
  // silently disappear.
  reporter.print_ratio("save_personal, texts", "BM_SignSavePersonalTexts",
                       "BM_RawSha256SavePersonal");
  reporter.print_ratio("save_personal, AMF values", "BM_SignSavePersonalValues",
                       "BM_RawSha256SavePersonal");
  reporter.print_ratio("save_qa_data, JSON + strip + hash", "BM_SignSaveQaData",
                       "BM_RawSha256SaveQaData");
  return 0;
}
