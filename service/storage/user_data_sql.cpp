// The stores of the users' own data: exam fields, purchases, access codes, images, and
// the examiner directory.
#include "service/storage/sql_stores.h"

namespace cvn::service::sql {

// Writes the fields that are new or differ from the stored ones, each to exam_field and to the
// change log. Names missing from `fields` keep their stored value. With city "Reno" stored, saving
// city "Reno" and zip "89501" writes zip alone.
void SqlExamData::save_fields(UserId user, const RecordFields &fields, const ChangeSource &source) {
  const RecordFields before = load_fields(user);
  for (const auto &[name, value] : fields) {
    const auto old = before.find(name);
    if (old != before.end() && old->second == value) continue;
    c_.query("INSERT INTO exam_field (user_id, name, value) VALUES ($1, $2, $3) "
             "ON CONFLICT (user_id, name) DO UPDATE SET value = excluded.value",
             user, name, value);
    // fields_at rebuilds past states from these rows alone, so a change made in exam_field without
    // a row here would be missing from them.
    c_.query("INSERT INTO exam_field_change (user_id, changed_at, operation, name, value) "
             "VALUES ($1, $2, $3, $4, $5)",
             user, source.at, source.operation, name, value);
  }
}

std::vector<FieldChange> SqlExamData::history(UserId user) {
  std::vector<FieldChange> out;
  for (const Row &row : c_.query("SELECT change_id, changed_at, operation, name, value "
                                 "FROM exam_field_change WHERE user_id = $1 ORDER BY change_id",
                                 user))
    out.push_back({row.integer(0), row.integer(1), row.text(2), row.text(3), row.text(4)});
  return out;
}

// Replays the change log up to and including `at`; a later row overwrites an earlier one of the
// same name. With city set to "Reno" at 100 and "Elko" at 200, a call for 199 gives "Reno", for
// 200 "Elko", for 99 no city.
RecordFields SqlExamData::fields_at(UserId user, UnixSeconds at) {
  RecordFields out;
  for (const Row &row : c_.query("SELECT name, value FROM exam_field_change "
                                 "WHERE user_id = $1 AND changed_at <= $2 ORDER BY change_id",
                                 user, at))
    out[row.text(0)] = row.text(1);
  return out;
}

RecordFields SqlExamData::load_fields(UserId user) {
  RecordFields out;
  for (const Row &row : c_.query("SELECT name, value FROM exam_field WHERE user_id = $1", user))
    out.emplace(row.text(0), row.text(1));
  return out;
}

// RETURNING gives a row when the insert took place. For an order id already stored the insert is
// skipped, the older purchase stays unchanged and the result is false.
bool SqlPurchases::record(const Purchase &p) {
  return !c_.query("INSERT INTO purchase (order_id, user_id, product_id, purchased_at) "
                   "VALUES ($1, $2, $3, $4) ON CONFLICT (order_id) DO NOTHING RETURNING order_id",
                   p.order_id, p.user_id, p.product_id, p.purchased_at)
              .empty();
}

std::vector<Purchase> SqlPurchases::of_user(UserId user) {
  std::vector<Purchase> out;
  for (const Row &row : c_.query("SELECT product_id, order_id, purchased_at FROM purchase "
                                 "WHERE user_id = $1 ORDER BY purchased_at, order_id",
                                 user))
    out.push_back({user, row.text(0), row.text(1), row.integer(2)});
  return out;
}

bool SqlShares::put(const AccessCode &a) {
  return !c_.query("INSERT INTO access_code (code_hash, user_id, audience, created_at, expires_at) "
                   "VALUES ($1, $2, $3, $4, $5) ON CONFLICT (code_hash) DO NOTHING "
                   "RETURNING code_hash",
                   a.code_hash, a.user_id, a.audience, a.created_at, a.expires_at)
              .empty();
}

// Returns used and expired codes too, so the caller must test used_at and expires_at itself. A
// NULL leaves used_at unset, which means not used yet.
std::optional<AccessCode> SqlShares::find(const std::string &code_hash) {
  auto row = c_.query_one("SELECT user_id, audience, created_at, expires_at, used_at "
                          "FROM access_code WHERE code_hash = $1",
                          code_hash);
  if (!row) return std::nullopt;
  AccessCode a{code_hash, row->integer(0), row->text(1), row->integer(2), row->integer(3)};
  if (!row->is_null(4)) a.used_at = row->integer(4);
  return a;
}

// Tests and marks the code in one statement, so of two calls racing for one code a single one gets
// true. With expires_at 3600 a call at 3599 can succeed, one at 3600 cannot.
bool SqlShares::use(const std::string &code_hash, UnixSeconds now) {
  return !c_.query("UPDATE access_code SET used_at = $2 "
                   "WHERE code_hash = $1 AND used_at IS NULL AND expires_at > $2 "
                   "RETURNING code_hash",
                   code_hash, now)
              .empty();
}

int SqlShares::count_issued(UserId user, UnixSeconds since) {
  return static_cast<int>(
      c_.query_one("SELECT COUNT(*) FROM access_code WHERE user_id = $1 AND created_at >= $2", user,
                   since)
          ->integer(0));
}

// count_issued and wrong_tries count the rows removed here, so `before` must not lie later than
// the `since` passed to them, or their counts drop.
void SqlShares::forget_before(UnixSeconds before) {
  c_.query("DELETE FROM access_code WHERE expires_at < $1", before);
  c_.query("DELETE FROM share_try WHERE tried_at < $1", before);
}

void SqlShares::set_ssn_digest(UserId user, const std::string &digest, UnixSeconds at) {
  c_.query("INSERT INTO ssn_check (user_id, digest, saved_at) VALUES ($1, $2, $3) "
           "ON CONFLICT (user_id) DO UPDATE SET digest = excluded.digest, "
           "saved_at = excluded.saved_at",
           user, digest, at);
}

std::optional<std::string> SqlShares::ssn_digest(UserId user) {
  auto row = c_.query_one("SELECT digest FROM ssn_check WHERE user_id = $1", user);
  if (!row) return std::nullopt;
  return row->text(0);
}

// Sets the digest to itself to take the row's write lock until the transaction ends, so a second
// transaction doing the same for this user waits for the first. With no digest saved there is no
// row to lock.
std::optional<std::string> SqlShares::hold_ssn_digest(UserId user) {
  // An UPDATE, not a SELECT ... FOR UPDATE, so that both engines run it.
  auto row = c_.query_one(
      "UPDATE ssn_check SET digest = digest WHERE user_id = $1 RETURNING digest", user);
  if (!row) return std::nullopt;
  return row->text(0);
}

void SqlShares::count_wrong_try(UserId user, UnixSeconds at) {
  c_.query("INSERT INTO share_try (user_id, tried_at) VALUES ($1, $2)", user, at);
}

int SqlShares::wrong_tries(UserId user, UnixSeconds since) {
  return static_cast<int>(
      c_.query_one("SELECT COUNT(*) FROM share_try WHERE user_id = $1 AND tried_at >= $2", user,
                   since)
          ->integer(0));
}

// lat_band is derived from lat here and positions_in_box filters by it, so a row whose band came
// from anything but latitude_band could be missed there. e.id is not read: the database gives the
// id.
std::int64_t SqlExaminers::add(const Examiner &e) {
  return c_
      .query_one("INSERT INTO examiner "
                 "(title, address, address2, city, state, zip, phone, lat, lon, office_hours, "
                 "lat_band) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11) "
                 "RETURNING examiner_id",
                 e.title, e.address, e.address2, e.city, e.state, e.zip, e.phone, e.lat, e.lon,
                 e.office_hours, latitude_band(e.lat))
      ->integer(0);
}

namespace {

// examiner_of reads these columns by position, so the list and that function must change together.
constexpr std::string_view kExaminerColumns =
    "examiner_id, title, address, address2, city, state, zip, phone, lat, lon, office_hours";

Examiner examiner_of(const Row &row) {
  return {row.integer(0), row.text(1), row.text(2), row.text(3), row.text(4), row.text(5),
          row.text(6),    row.text(7), row.real(8), row.real(9), row.text(10)};
}

} // namespace

// Both ends of each range count as inside. With more matches than `limit`, those with the lowest
// examiner_id are returned, not the nearest.
std::vector<Examiner> SqlExaminers::in_box(const BoundingBox &box, int limit) {
  std::vector<Examiner> out;
  for (const Row &row :
       c_.query("SELECT " + std::string(kExaminerColumns) +
                    " FROM examiner WHERE lat BETWEEN $1 AND $2 AND lon BETWEEN $3 AND $4 "
                    "ORDER BY examiner_id LIMIT $5",
                box.min_lat, box.max_lat, box.min_lon, box.max_lon, limit))
    out.push_back(examiner_of(row));
  return out;
}

std::vector<ExaminerPosition> SqlExaminers::positions_in_box(const BoundingBox &box, int limit) {
  // One index run per strip of latitude (examiner_band); a box of more strips than this
  // (hundreds of miles tall) reads the latitude range instead.
  constexpr std::int64_t kMaxBands = 100;
  const std::int64_t first = latitude_band(box.min_lat), last = latitude_band(box.max_lat);
  std::string statement = "SELECT examiner_id, lat, lon FROM examiner "
                          "WHERE lat BETWEEN $1 AND $2 AND lon BETWEEN $3 AND $4";
  // The order fixes the placeholder numbers: the box is $1 to $4 and the limit $5, so bands start
  // at $6 however many there are.
  std::vector<Value> values = {box.min_lat, box.max_lat, box.min_lon, box.max_lon,
                               std::int64_t{limit}};
  // A difference of 99 passes and makes 100 strips; 100 does not. The first test keeps out an
  // inverted range, which would leave the brackets empty. The exact latitude range applies either
  // way.
  if (last >= first && last - first < kMaxBands) {
    statement += " AND lat_band IN (";
    for (std::int64_t band = first; band <= last; ++band) {
      values.emplace_back(band);
      // The value is added first, so size() is its own number: bands 400 to 402 give "$6, $7, $8".
      statement += (band > first ? ", $" : "$") + std::to_string(values.size());
    }
    statement += ")";
  }
  statement += " ORDER BY examiner_id LIMIT $5";
  std::vector<ExaminerPosition> out;
  for (const Row &row : c_.query(statement, std::span<const Value>(values)))
    out.push_back({row.integer(0), row.real(1), row.real(2)});
  return out;
}

std::vector<Examiner> SqlExaminers::by_ids(std::span<const std::int64_t> ids) {
  if (ids.empty()) return {};
  // One placeholder per id; a search asks for a page of them at a time.
  std::string statement =
      "SELECT " + std::string(kExaminerColumns) + " FROM examiner WHERE examiner_id IN (";
  std::vector<Value> values;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    statement += (i ? ", $" : "$") + std::to_string(i + 1);
    values.emplace_back(ids[i]);
  }
  statement += ")";
  std::vector<Examiner> found;
  for (const Row &row : c_.query(statement, std::span<const Value>(values)))
    found.push_back(examiner_of(row));
  std::vector<Examiner> out;
  out.reserve(found.size());
  // Restores the order of `ids`, which IN does not keep. An id without a row is left out and a
  // repeated one comes again: 7, 3, 7 with 3 unknown gives 7, 7.
  for (std::int64_t id : ids)
    for (Examiner &e : found)
      if (e.id == id) {
        out.push_back(e); // a copy: an id may be asked for twice
        break;
      }
  return out;
}

void SqlImages::put(UserId user, const std::string &name, const Bytes &bytes, UnixSeconds at) {
  c_.query("INSERT INTO image (user_id, name, bytes, stored_at) VALUES ($1, $2, $3, $4) "
           "ON CONFLICT (user_id, name) DO UPDATE "
           "SET bytes = excluded.bytes, stored_at = excluded.stored_at",
           user, name, bytes, at);
}

std::optional<Bytes> SqlImages::get(UserId user, const std::string &name) {
  auto row = c_.query_one("SELECT bytes FROM image WHERE user_id = $1 AND name = $2", user, name);
  if (!row) return std::nullopt;
  return row->bytes(0);
}

// Reads the time without loading the image, so it also serves as a test that one exists; the
// account page uses it so for the signature.
std::optional<UnixSeconds> SqlImages::stored_at(UserId user, const std::string &name) {
  auto row =
      c_.query_one("SELECT stored_at FROM image WHERE user_id = $1 AND name = $2", user, name);
  if (!row) return std::nullopt;
  return row->integer(0);
}

} // namespace cvn::service::sql
