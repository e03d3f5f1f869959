// Realistic messages shared by the codec tests, the fixture generator and the benchmark.
#pragma once

#include "net/amf/amf_codec.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace cvn::amf_samples {

// An anonymous dynamic object from (name, value) pairs, in order.
inline amf::Value dynamic_object(std::initializer_list<std::pair<const char *, amf::Value>> m) {
  amf::Object o;
  for (const auto &[k, v] : m)
    o.dynamic_members.emplace_back(k, v);
  return o;
}

// A driver's user record as the service returns it: 45 text fields, the 32 answers
// of the health questionnaire with their detail texts, and three security questions.
inline amf::Value user_record() {
  amf::Value rec = dynamic_object({
      {"user_id", "100482"},
      {"user_email", "dwayne.kowalski@example.com"},
      {"first_name", "Dwayne"},
      {"last_name", "Kowalski"},
      {"middle_name", "R"},
      {"address", "4817 Old Farm Road"},
      {"address2", "Apt 12B"},
      {"city", "Council Bluffs"},
      {"state", "IA"},
      {"zip", "51501"},
      {"phone", "712-555-0148"},
      {"mobile_phone", "712-555-0199"},
      {"gender", "M"},
      {"dob", "1978-03-14"},
      {"dob_day", "14"},
      {"dob_month", "03"},
      {"dob_year", "1978"},
      {"license", "IA7741920"},
      {"issuing_state", "IA"},
      {"license_class", "A"},
      {"clp_cdl", "CDL"},
      {"certificate_2years", "1"},
      {"certificate_type", "2 years"},
      {"last_exam_day", "22"},
      {"last_exam_month", "06"},
      {"last_exam_year", "2023"},
      {"expiration_day", "22"},
      {"expiration_month", "06"},
      {"expiration_year", "2025"},
      {"expiration_date", "2025-06-22"},
      {"examiner_name", "Dr. Maria Okafor"},
      {"examiner_license", "MD-55120"},
      {"examiner_state", "NE"},
      {"examiner_phone", "402-555-0113"},
      {"examiner_registry_number", "3318840210"},
      {"examiner_address", "1200 Dodge Street, Omaha NE 68102"},
      {"employer", "Great Plains Freight LLC"},
      {"employer_phone", "402-555-0170"},
      {"hazmat", "0"},
      {"restrictions", "Corrective lenses"},
      {"account_status", "active"},
      {"created_at", "2021-09-02 14:31:07"},
      {"updated_at", "2024-01-17 08:05:44"},
      {"locale", "en_US"},
      {"timezone", "America/Chicago"},
  });
  amf::Array answers, details;
  for (int i = 0; i < 32; ++i) {
    answers.dense.emplace_back(std::int32_t(i % 7 == 3 ? 1 : (i % 11 == 5 ? 2 : 0)));
    const char *d = "";
    if (i == 3) d = "High blood pressure, on medication";
    if (i == 5) d = "Knee surgery 2019";
    if (i == 10) d = "Glasses";
    if (i == 17) d = "Seasonal allergies";
    if (i == 24) d = "No";
    details.dense.emplace_back(d);
  }
  amf::Array questions;
  const char *texts[] = {"What was the name of your first pet?", "In what city were you born?",
                         "What was the make of your first truck?"};
  for (int i = 0; i < 3; ++i)
    questions.dense.push_back(
        dynamic_object({{"question_id", std::int32_t(i + 1)}, {"question", texts[i]}}));
  auto &o = *rec.get<amf::Object>();
  o.set("answers", answers);
  o.set("answer_details", details);
  o.set("security_questions", questions);
  return rec;
}

// corvane.login as the app sends it: the arguments of the operation, then the
// device id, the client type and the request hash.
inline amf::Packet login_request() {
  amf::Packet p;
  amf::Message m;
  m.target_uri = "corvane.login";
  m.response_uri = "/1";
  m.form = amf::BodyForm::ArgumentArray;
  amf::Array args;
  args.dense = {"dwayne.kowalski@example.com",
                "Tr\xC3\xBC"
                "ck-Sch00l!",
                "3f7c2a9e-51d4-4b8e-9c11-0a6e5d2f8b34", "cvn-android",
                "9b2e4f0c1d7a8e6b5c3f2a1d0e9b8c7a6f5e4d3c2b1a0f9e8d7c6b5a4f3e2d1c"};
  args.dense.push_back(1712345678.0); // seconds: above 29 bits, so a double
  m.body = args;
  p.messages.push_back(m);
  return p;
}

// The reply to login_request: the user record under /1/onResult.
inline amf::Packet user_reply() {
  amf::Packet p;
  amf::Message m;
  m.target_uri = "/1/onResult";
  m.form = amf::BodyForm::Amf3Value;
  m.body = user_record();
  p.messages.push_back(m);
  return p;
}

// Two requests in one packet behind two headers; the arguments repeat texts, so a
// writer with references would have used them.
inline amf::Packet batch_request() {
  amf::Packet p;
  p.headers.push_back({"session", true, "a41f0c9e27d3"});
  p.headers.push_back({"client", false, dynamic_object({{"type", "cvn-iphone"}, {"build", 412}})});
  amf::Message a;
  a.target_uri = "corvane.get_eula";
  a.response_uri = "/1";
  a.form = amf::BodyForm::ArgumentArray;
  amf::Array a_args;
  a_args.dense = {"en_US", dynamic_object({{"type", "cvn-iphone"}, {"locale", "en_US"}})};
  a.body = a_args;
  amf::Message b = a;
  b.target_uri = "corvane.get_questions";
  b.response_uri = "/2";
  amf::Array b_args;
  b_args.dense = {"en_US", amf::Date{1700000000000.0}, amf::Null{}, true, 2.5};
  b.body = b_args;
  p.messages = {a, b};
  return p;
}

} // namespace cvn::amf_samples

namespace cvn::amf_samples {

// An AMF3 value that uses every kind of reference, as another writer would send it:
// [Point{x:1,y:2}, Point{x:3,y:4} (trait reference), object reference to the first
//  Point, a date, a reference to that date, a byte array, a string reference to "x"].
inline std::vector<std::uint8_t> references_amf3() {
  return {0x09, 0x0F, 0x01,                                           // array, 7 dense, no keys
          0x0A, 0x23, 0x0B, 'P',  'o',  'i',  'n',  't',              // traits: "Point", 2 sealed
          0x03, 'x',  0x03, 'y',  0x04, 0x01, 0x04, 0x02,             // x, y = 1, 2
          0x0A, 0x01, 0x04, 0x03, 0x04, 0x04,                         // trait ref 0: 3, 4
          0x0A, 0x02,                                                 // object ref 1
          0x08, 0x01, 0x42, 0x78, 0xbc, 0xfe, 0x56, 0x80, 0x00, 0x00, // date 1.7e12 ms
          0x08, 0x06,                                                 // object ref 3 (the date)
          0x0C, 0x07, 0x01, 0x02, 0x03,                               // byte array 01 02 03
          0x06, 0x02};                                                // string ref 1 ("x")
}

// The value references_amf3() decodes to.
inline amf::Value references_value() {
  auto point = [](int x, int y) {
    amf::Object o;
    o.class_name = "Point";
    o.dynamic = false;
    o.sealed = {{"x", std::int32_t(x)}, {"y", std::int32_t(y)}};
    return amf::Value(o);
  };
  amf::Array a;
  a.dense = {point(1, 2),
             point(3, 4),
             point(1, 2),
             amf::Date{1.7e12},
             amf::Date{1.7e12},
             amf::ByteArray{{1, 2, 3}},
             "x"};
  return a;
}

// corvane.get_questions as a peer writing AMF0 sends it: an AMF0 string header, then
// arguments as AMF0 string, number, boolean, null, long string and strict array, and
// one AMF3 object after a 0x11 switch; the body length is unknown.
inline std::vector<std::uint8_t> amf0_peer_request() {
  return {0x00, 0x00, 0x00, 0x01,                                  // version 0, 1 header
          0x00, 0x07, 's', 'e', 's', 's', 'i', 'o', 'n', 0x00,     // "session", optional
          0x00, 0x00, 0x00, 0x06, 0x02, 0x00, 0x03, 'a', '4', '1', // AMF0 "a41"
          0x00, 0x01,                                              // 1 message
          0x00, 0x15, 'c', 'o', 'r', 'v', 'a', 'n', 'e', '.', 'g', 'e', 't', '_', 'q', 'u', 'e',
          's', 't', 'i', 'o', 'n', 's', 0x00, 0x02, '/', '7',         // target,
                                                                      // response
          0xFF, 0xFF, 0xFF, 0xFF,                                     // unknown length
          0x0A, 0x00, 0x00, 0x00, 0x07,                               // 7 arguments
          0x02, 0x00, 0x05, 'e', 'n', '_', 'U', 'S',                  // "en_US"
          0x00, 0x40, 0x45, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,       // 42.0
          0x01, 0x01,                                                 // true
          0x05,                                                       // null
          0x0C, 0x00, 0x00, 0x00, 0x02, 'o', 'k',                     // long string "ok"
          0x0A, 0x00, 0x00, 0x00, 0x02, 0x06, 0x00, 0x00, 0x00, 0x00, // [undefined, 0.0]
          0x00, 0x00, 0x00, 0x00, 0x00, 0x11, 0x0A, 0x0B, 0x01, 0x05, 'i', 'd', 0x04, 0x07,
          0x01}; // {id: 7}
}

// The arguments amf0_peer_request() decodes to.
inline amf::Value amf0_peer_arguments() {
  amf::Array a;
  a.dense = {"en_US",
             42.0,
             true,
             amf::Null{},
             "ok",
             amf::Array{{amf::Undefined{}, 0.0}, {}},
             dynamic_object({{"id", std::int32_t(7)}})};
  return a;
}

// The decode limits corvane-service reads requests with (service/gateway.cpp): one
// fixed budget for the whole packet, whatever its size.
inline amf::Limits service_limits() {
  amf::Limits l;
  l.budget_base = 48u << 20;
  l.budget_per_input_byte = 0;
  return l;
}

// A request packet whose one message has `arrays` arguments, each an AMF3 array of
// `nulls` nulls: one byte of input per null. Four arrays of a million nulls make a
// body just under the service's 4 MiB that would cost hundreds of MB as a tree.
inline std::vector<std::uint8_t> nulls_request(std::uint32_t arrays, std::uint32_t nulls) {
  std::vector<std::uint8_t> b = {0x00, 0x03, 0x00, 0x00, 0x00, 0x01, // 1 message
                                 0x00, 0x0D, 'c',  'o',  'r',  'v',  'a',  'n', 'e', '.',
                                 'l',  'o',  'g',  'i',  'n',  0x00, 0x02, '/', '1'}; // target, /1
  const std::uint32_t h = nulls << 1 | 1; // dense count, inline; below 2^21: three bytes
  const std::size_t body = 5 + std::size_t(arrays) * (6 + nulls);
  for (int shift : {24, 16, 8, 0})
    b.push_back(std::uint8_t(body >> shift));
  b.insert(b.end(), {0x0A, std::uint8_t(arrays >> 24), std::uint8_t(arrays >> 16),
                     std::uint8_t(arrays >> 8), std::uint8_t(arrays)});
  for (std::uint32_t i = 0; i < arrays; ++i) {
    b.insert(b.end(), {0x11, 0x09, std::uint8_t(0x80 | (h >> 14 & 0x7F)),
                       std::uint8_t(0x80 | (h >> 7 & 0x7F)), std::uint8_t(h & 0x7F), 0x01});
    b.insert(b.end(), nulls, 0x01);
  }
  return b;
}

// corvane.save_personal as the app sends it: the full user record, then the device id,
// the client type and the request hash.
inline amf::Packet user_record_request() {
  amf::Packet p;
  amf::Message m;
  m.target_uri = "corvane.save_personal";
  m.response_uri = "/1";
  m.form = amf::BodyForm::ArgumentArray;
  amf::Array args;
  args.dense = {user_record(), "3f7c2a9e-51d4-4b8e-9c11-0a6e5d2f8b34", "cvn-android",
                "9b2e4f0c1d7a8e6b5c3f2a1d0e9b8c7a6f5e4d3c2b1a0f9e8d7c6b5a4f3e2d1c"};
  m.body = args;
  p.messages.push_back(m);
  return p;
}

// Appends the AMF3 variable-length encoding of `n` (below 2^29).
inline void put_u29(std::vector<std::uint8_t> &b, std::uint32_t n) {
  auto v = amf::encode_amf3(amf::Value(std::int32_t(n))).value.value(); // 04 then the U29
  b.insert(b.end(), v.begin() + 1, v.end());
}

// Appends an array header with `n` dense elements and no keys.
inline void put_array(std::vector<std::uint8_t> &b, std::uint32_t n) {
  b.push_back(0x09);
  put_u29(b, n << 1 | 1);
  b.push_back(0x01);
}

} // namespace cvn::amf_samples
