// Made-up examiner offices at real towns, for the local service's directory and for
// benchmarks: the same count and seed always give the same offices.
#pragma once

#include "service/finder/gazetteer.h"
#include "service/storage/examiners.h"

#include <cstdint>
#include <vector>

namespace cvn::service {

// The seed of the directory the local service ships (schema step 11).
inline constexpr std::uint64_t kDirectorySeed = 0x5eed'0ff1'ce5;
inline constexpr int kDirectoryOffices = 3000;

// `count` offices: every state (and the District of Columbia) gets at least
// count / 300 of them (at least one), the rest go to towns in proportion to their ZIP
// codes, so cities get more. Each has a practice name, a street address at one of the
// town's ZIP codes, a suite line on about half, a telephone number of the form
// "(AAA) 555-01NN" (the state's main area code, a number reserved for fiction), office
// hours, and a position within a mile or so of the town (wider in cities).
std::vector<Examiner> generate_examiner_offices(const Gazetteer &places, int count,
                                                std::uint64_t seed);

} // namespace cvn::service
