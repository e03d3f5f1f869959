// The examiner search over 50,000 generated offices: microseconds per search (mean and
// 99th percentile) in memory, in SQLite and, when CORVANE_TEST_DATABASE_URL names a
// database (scripts/with-postgres.sh), in PostgreSQL; and get_cme_list whole through the
// gateway. Also the cost of loading the gazetteer and of making the offices.
#include "service/finder/examiner_offices.h"
#include "service/finder/examiner_search.h"
#include "service/finder/gazetteer.h"
#include "service/gateway.h"
#include "service/handlers.h"
#include "service/storage.h"
#include "service/storage/sql.h"

#include "net/protocol/signing.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace cvn::service;
using Clock = std::chrono::steady_clock;

// Both counts are round so the labels and divisors further down stay easy to check: 2,000 searches
// per report line, over 50,000 stored offices.
constexpr int kOffices = 50'000;
constexpr int kSearches = 2'000;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The same searches for every store: at towns (a driver's own position, near offices)
// and one in ten in open country, where the box has to widen.
std::vector<std::pair<double, double>> search_positions(const Gazetteer &places) {
  std::vector<std::pair<double, double>> out;
  const auto towns = places.places();
  // A fixed start value makes the sequence, and so the positions, the same in each run. The
  // multiplication relies on unsigned 64-bit wraparound.
  std::uint64_t x = 12345;
  for (int i = 0; i < kSearches; ++i) {
    x = x * 6364136223846793005ULL + 1442695040888963407ULL;
    // The low bits of such a generator repeat after short periods, so the index comes from the top
    // 31 bits. The list of towns must not be empty, as its size is the divisor.
    const Place &t = towns[(x >> 33) % towns.size()];
    const double shift = i % 10 == 0 ? 0.8 : 0.02; // about 55 miles or about a mile
    out.emplace_back(t.lat + shift, t.lon - shift);
  }
  return out;
}

// Times each search on its own, because the 99th percentile needs the single durations and not
// just their sum. The search is called exactly once per position, in order, which bench_gateway
// relies on. There must be at least one position.
void report(const char *label, const std::vector<std::pair<double, double>> &positions,
            const std::function<std::size_t(double, double)> &search) {
  std::vector<double> us;
  us.reserve(positions.size());
  std::size_t results = 0;
  for (const auto &[lat, lon] : positions) {
    const auto start = Clock::now();
    results += search(lat, lon);
    us.push_back(ms_since(start) * 1000);
  }
  double total = 0;
  for (double u : us)
    total += u;
  // Sorting puts the percentile at a fixed index: with 2,000 searches 2000 * 99 / 100 = 1980, so
  // 19 searches were slower than or equal to the one printed.
  std::sort(us.begin(), us.end());
  std::printf("%-44s %8.1f us mean, %8.1f us p99 (%zu searches, %.1f results each)\n", label,
              total / static_cast<double>(us.size()), us[us.size() * 99 / 100], us.size(),
              static_cast<double>(results) / static_cast<double>(positions.size()));
}

// The offices in memory, sorted by latitude: a box is a binary search and a scan of its
// latitude band. The search's own cost, with no database.
class MemoryExaminers final : public ExaminerStore {
public:
  // Takes its own copy, so the caller's vector keeps its order for the databases filled later. Ids
  // run from 1 in the order given.
  explicit MemoryExaminers(std::vector<Examiner> offices) : offices_(std::move(offices)) {
    std::int64_t id = 0;
    for (Examiner &e : offices_) {
      e.id = ++id;
      positions_.push_back({e.id, e.lat, e.lon});
    }
    // Copied before offices_ is sorted: here the office with id 1 is at index 0, id 2 at index 1,
    // and by_ids depends on that.
    by_id_ = offices_;
    std::sort(positions_.begin(), positions_.end(),
              [](const ExaminerPosition &a, const ExaminerPosition &b) { return a.lat < b.lat; });
    std::sort(offices_.begin(), offices_.end(),
              [](const Examiner &a, const Examiner &b) { return a.lat < b.lat; });
  }
  // The set is fixed at construction, since a later office would need a place in three vectors.
  // The 0 returned matches no office, as ids start at 1.
  std::int64_t add(const Examiner &) override { return 0; }
  // Edges count as inside. The scan starts at the first latitude not below the box and ends at the
  // first one above it. When more than limit offices match, the southernmost are kept, because the
  // vector runs from south to north.
  std::vector<Examiner> in_box(const BoundingBox &box, int limit) override {
    std::vector<Examiner> out;
    auto it = std::lower_bound(offices_.begin(), offices_.end(), box.min_lat,
                               [](const Examiner &e, double lat) { return e.lat < lat; });
    for (; it != offices_.end() && it->lat <= box.max_lat; ++it)
      if (it->lon >= box.min_lon && it->lon <= box.max_lon && static_cast<int>(out.size()) < limit)
        out.push_back(*it);
    return out;
  }
  // The same scan as in_box over the small position records, so that whole offices are not copied
  // for candidates. Results come in latitude order, not by distance.
  std::vector<ExaminerPosition> positions_in_box(const BoundingBox &box, int limit) override {
    ++boxes;
    std::vector<ExaminerPosition> out;
    auto it = std::lower_bound(positions_.begin(), positions_.end(), box.min_lat,
                               [](const ExaminerPosition &e, double lat) { return e.lat < lat; });
    for (; it != positions_.end() && it->lat <= box.max_lat; ++it)
      if (it->lon >= box.min_lon && it->lon <= box.max_lon && static_cast<int>(out.size()) < limit)
        out.push_back(*it);
    return out;
  }
  int boxes = 0; // boxes asked for so far

  // Answers in the order of the ids asked for, repeats included. Each id must be one this store
  // gave out, from 1 to the number of offices, as the index is not checked.
  std::vector<Examiner> by_ids(std::span<const std::int64_t> ids) override {
    std::vector<Examiner> out;
    for (std::int64_t id : ids)
      out.push_back(by_id_[static_cast<std::size_t>(id - 1)]);
    return out;
  }

private:
  std::vector<Examiner> offices_;
  std::vector<Examiner> by_id_;
  std::vector<ExaminerPosition> positions_;
};

// One transaction holds all the inserts, so the figure is that of a bulk load and not of 50,000
// separate units of work.
void fill(Storage &storage, const std::vector<Examiner> &offices) {
  const auto start = Clock::now();
  storage.transaction([&](UnitOfWork &uow) {
    for (const Examiner &e : offices)
      uow.examiners().add(e);
  });
  std::printf("%-44s %8.0f ms\n",
              (std::string("  ") + storage.engine() + ": storing the offices").c_str(),
              ms_since(start));
}

// An empty list of offices means the caller has already filled the storage, as the PostgreSQL run
// does to get its VACUUM in between loading and searching.
void bench_storage(Storage &storage, const std::vector<Examiner> &offices,
                   const std::vector<std::pair<double, double>> &positions) {
  if (!offices.empty()) fill(storage, offices);
  // What every unit of work costs before any query (on PostgreSQL two round trips).
  const std::string empty = std::string(storage.engine()) + ": an empty read unit of work";
  // This line shows 0.0 results each by design. Taking its mean from the next line's leaves
  // roughly what the queries and the ranking cost.
  report(empty.c_str(), positions, [&](double, double) {
    storage.read([](UnitOfWork &) {});
    return std::size_t{0};
  });
  const std::string label = std::string(storage.engine()) + ": nearest 25 (SQL box query)";
  report(label.c_str(), positions, [&](double lat, double lon) {
    return storage.read(
        [&](UnitOfWork &uow) { return nearest_examiners(uow.examiners(), lat, lon).size(); });
  });
}

void bench_gateway(Storage &storage, const std::vector<std::pair<double, double>> &positions) {
  const std::string constant = "bench-constant";
  // The gateway gets the same constant that signs the packets below; with another one the hashes
  // would not match.
  Gateway gateway(storage, default_handlers(), GatewayConfig{constant});
  const cvn::protocol::Operation &op = *cvn::protocol::find_operation("get_cme_list");
  // Signed packets made beforehand: the figure is the service's side only.
  std::vector<std::vector<std::uint8_t>> packets;
  for (const auto &[lat, lon] : positions) {
    std::vector<amf::Value> args = {amf::number(lat), amf::number(lon), amf::integer(1)};
    const std::string device = "BENCHDEVICE0000000000000000000";
    // The hash is taken while args holds just latitude, longitude and the integer; the device goes
    // in separately. Device, client type and hash are appended afterwards, in that order, so this
    // call can't move below them.
    const std::string hash = cvn::protocol::request_hash(constant, op, args, device);
    args.push_back(device);
    args.push_back(std::string(op.client_type));
    args.push_back(hash);
    amf::Array list;
    list.dense = std::move(args);
    amf::Message m;
    m.target_uri = "corvane.get_cme_list";
    m.response_uri = "/1";
    m.form = amf::BodyForm::ArgumentArray;
    m.body = amf::Value(std::move(list));
    amf::Packet p;
    p.messages.push_back(std::move(m));
    packets.push_back(*amf::encode_packet(p).value);
  }
  // Advances in step with report, which calls the search once per position, so packet i belongs to
  // position i. An extra warm-up call would run past the end of packets.
  std::size_t i = 0;
  const std::string label = std::string(storage.engine()) + ": get_cme_list through the gateway";
  report(label.c_str(), positions, [&](double, double) {
    const auto &packet = packets[i++];
    // The reply is not decoded, to keep that cost out of the figure. A reply with bytes counts as
    // 25, so the results column here is nominal and not a count of offices.
    return gateway.handle(packet.data(), packet.size()).bytes.size() > 0 ? 25u : 0u;
  });
}

} // namespace

int main() {
  auto start = Clock::now();
  const Gazetteer &places = *us_places();
  std::printf("%-44s %8.1f ms (%zu places)\n", "loading the gazetteer", ms_since(start),
              places.places().size());
  start = Clock::now();
  // Joined by &&, these two lookups add 1 to hits when both succeed; with the loop's 99,999 the
  // printed count reaches 100,000 if none missed.
  const std::size_t found =
      places.find("st. louis", "MO") != nullptr && places.find("Fort Worth", "tx") != nullptr;
  std::size_t hits = found;
  for (int i = 0; i < 99'999; ++i)
    hits += places.find(i % 2 ? "st. louis" : "Fort Worth", i % 2 ? "MO" : "tx") != nullptr;
  std::printf("%-44s %8.2f us (%zu found)\n", "one city lookup", ms_since(start) * 1000 / 100'000,
              hits);

  start = Clock::now();
  const std::vector<Examiner> offices = generate_examiner_offices(places, kOffices, 7);
  std::printf("%-44s %8.1f ms\n", "making 50,000 offices", ms_since(start));
  const auto positions = search_positions(places);

  MemoryExaminers memory(offices);
  report("in memory: nearest 25 (lat-sorted vector)", positions,
         [&](double lat, double lon) { return nearest_examiners(memory, lat, lon).size(); });
  // Only the report above has used this store, so dividing by kSearches gives a mean per search;
  // 1.00 would mean that no search had to widen its box.
  std::printf("%-44s %8.2f\n", "  boxes asked for per search", memory.boxes / double(kSearches));

  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("cvn-bench-examiners-" + std::to_string(getpid()));
  {
    // Opened before the DELETE, which needs the examiner table to exist. Clearing it leaves the
    // generated offices as the only ones searched. The inner scope closes the storage before its
    // directory is removed.
    auto storage = open_storage(dir);
    sql::open_sqlite(database_path(dir))->query("DELETE FROM examiner");
    bench_storage(*storage, offices, positions);
    bench_gateway(*storage, positions);
  }
  std::filesystem::remove_all(dir);

  const char *url = std::getenv("CORVANE_TEST_DATABASE_URL");
  if (!url || !*url) {
    std::printf("postgresql: skipped (CORVANE_TEST_DATABASE_URL is not set)\n");
    return 0;
  }
  const std::string base = url;
  // A schema named after the process keeps the run apart from the database's other tables and from
  // a run at the same time.
  const std::string schema = "cvn_bench_" + std::to_string(getpid());
  sql::open_postgresql(base)->execute_schema("CREATE SCHEMA " + schema);
  try {
    // The search path travels in the URL, so unqualified names such as examiner resolve to the new
    // schema. A URL without parameters gets "?options=...", one that has some gets "&options=...";
    // %3D is an encoded equals sign.
    auto storage =
        open_storage(StorageConfig{dir, base + (base.find('?') == std::string::npos ? "?" : "&") +
                                            "options=-csearch_path%3D" + schema});
    storage->transaction([](UnitOfWork &) {}); // connected and migrated
    // A second connection to the same schema, outside any unit of work, since PostgreSQL refuses
    // VACUUM inside a transaction block.
    const auto direct =
        sql::open_postgresql(base + (base.find('?') == std::string::npos ? "?" : "&") +
                             "options=-csearch_path%3D" + schema);
    direct->query("DELETE FROM examiner");
    fill(*storage, offices);
    // What autovacuum does soon after a bulk load: statistics, and the visibility map that
    // lets the box query read the index alone.
    direct->execute_schema("VACUUM ANALYZE examiner");
    bench_storage(*storage, {}, positions);
    bench_gateway(*storage, positions);
  } catch (...) {
    // By now storage and direct have been destroyed in leaving the try block, so their connections
    // hold no locks on the tables being dropped.
    sql::open_postgresql(base)->execute_schema("DROP SCHEMA " + schema + " CASCADE");
    throw;
  }
  sql::open_postgresql(base)->execute_schema("DROP SCHEMA " + schema + " CASCADE");
  std::filesystem::remove_all(dir);
  return 0;
}
