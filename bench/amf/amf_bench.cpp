// AMF3 encode and decode of a full user record, one core: records per second each way.
#include "net/amf/amf_codec.h"
#include "tests/amf/sample_messages.h"
#include "tests/support/heap_meter.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

const amf::Value &record() {
  static const amf::Value r = cvn::amf_samples::user_record();
  return r;
}

// Into a buffer reused across records, as a server writing replies would.
void BM_EncodeRecord(benchmark::State &state) {
  const bool refs = state.range(0) != 0;
  std::vector<std::uint8_t> out;
  for (auto _ : state) {
    out.clear();
    benchmark::DoNotOptimize(amf::encode_amf3_into(out, record(), refs).ok());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(std::int64_t(state.iterations() * out.size()));
  state.SetLabel(refs ? "references" : "no references");
}
BENCHMARK(BM_EncodeRecord)->Arg(1)->Arg(0);

// A fresh vector per record.
void BM_EncodeRecordNewBuffer(benchmark::State &state) {
  std::size_t n = 0;
  for (auto _ : state) {
    auto out = amf::encode_amf3(record()).value.value();
    n = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(std::int64_t(state.iterations() * n));
}
BENCHMARK(BM_EncodeRecordNewBuffer);

// Decode includes building and freeing the value tree.
void BM_DecodeRecord(benchmark::State &state) {
  const bool refs = state.range(0) != 0;
  const auto bytes = amf::encode_amf3(record(), refs).value.value();
  for (auto _ : state) {
    auto r = amf::decode_amf3(bytes);
    benchmark::DoNotOptimize(r.value->v.index());
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(std::int64_t(state.iterations() * bytes.size()));
  state.SetLabel(refs ? "references" : "no references");
}
BENCHMARK(BM_DecodeRecord)->Arg(1)->Arg(0);

// Building and freeing the same tree without any parsing (a copy): what any decoder
// into amf::Value pays at least, the bound for BM_DecodeRecord.
void BM_CopyRecordTree(benchmark::State &state) {
  for (auto _ : state) {
    amf::Value copy = record();
    benchmark::DoNotOptimize(copy.v.index());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CopyRecordTree);

// The whole reply packet, as the gateway sees it.
void BM_ReplyPacket(benchmark::State &state) {
  const auto p = cvn::amf_samples::user_reply();
  const bool decode = state.range(0) != 0;
  const auto bytes = amf::encode_packet(p).value.value();
  for (auto _ : state) {
    if (decode) {
      auto r = amf::decode_packet(bytes);
      benchmark::DoNotOptimize(r.value->messages.size());
    } else {
      auto b = amf::encode_packet(p).value.value();
      benchmark::DoNotOptimize(b.data());
    }
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(decode ? "decode" : "encode");
}
BENCHMARK(BM_ReplyPacket)->Arg(0)->Arg(1);

// A request packet decoded with the service's limits, as the gateway decodes it: time
// per decode, and the heap one decode holds at its peak (peak_bytes, from the counting
// allocator). The million-nulls body (four arguments of 1,000,000 nulls, 4 MB) is
// refused by the budget; the user record request (save_personal with the full record)
// decodes.
void BM_DecodeRequest(benchmark::State &state) {
  const bool nulls = state.range(0) != 0;
  const auto bytes =
      nulls ? cvn::amf_samples::nulls_request(4, 1000000)
            : amf::encode_packet(cvn::amf_samples::user_record_request()).value.value();
  const amf::Limits limits = cvn::amf_samples::service_limits();
  // The heap of one decode, measured outside the timed loop (counting slows malloc).
  std::size_t peak;
  bool ok;
  {
    cvn::heap_meter::Scope heap;
    ok = amf::decode_packet(bytes, limits).ok();
    peak = heap.extra();
  }
  for (auto _ : state) {
    auto r = amf::decode_packet(bytes, limits);
    benchmark::DoNotOptimize(r.value);
  }
  state.counters["peak_bytes"] = double(peak);
  state.counters["input_bytes"] = double(bytes.size());
  state.counters["decoded"] = ok ? 1 : 0;
  state.SetLabel(nulls ? "4 x 1M nulls" : "user record request");
}
BENCHMARK(BM_DecodeRequest)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_DecodeRequest)->Arg(0)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
