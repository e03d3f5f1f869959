// The catalogue is the wire contract: names, order, argument keys and client types.
#include "net/protocol/catalogue.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace cvn::protocol {
namespace {

// Checks the operation table from operations() against a hand-written copy, then checks
// find_operation() against the table itself. Row i of the copy is compared with entry i of the
// table, so adding, removing or moving an operation needs the same edit in both. The lookup test
// takes its names from the table and does not use the copy.
struct Expected {
  std::string_view name;
  // Compared as a whole list, so swapping two keys fails just as a missing one does.
  std::vector<std::string_view> keys;
  std::string_view client;
};

const std::string_view A = "cvn-android";
const std::string_view I = "cvn-iphone";

const std::vector<Expected> kCatalogue = {
    {"get_eula", {}, A},
    {"get_security_questions", {}, A},
    {"register", {"name", "email", "password"}, A},
    {"submit_email_verification", {"user_id", "verification_code"}, A},
    {"send_verification_email", {"user_id"}, A},
    {"save_security_answers", {"user_id", "q1", "a1", "q2", "a2", "q3", "a3"}, A},
    {"login", {"username", "password"}, A},
    {"update_password", {"email", "password", "new_password"}, I},
    {"submit_security_answers",
     {"user_id", "question1_id", "question2_id", "answer1", "answer2"},
     A},
    {"logout", {"user_id"}, A},
    {"save_personal",
     {"first_name", "middle_initial", "last_name", "address", "city", "state", "zip", "phone",
      "gender", "dob", "license", "issuing_state", "clp_cdl", "certificate_2years", "user_id"},
     A},
    {"save_medical_history",
     {"medications", "surgeries", "other", "treating_providers", "user_id"},
     A},
    {"save_certification",
     {"last_exam_day", "last_exam_month", "last_exam_year", "expiration_day", "expiration_month",
      "expiration_year", "examiner_name", "examiner_address", "examiner_city", "examiner_state",
      "examiner_zip", "examiner_phone", "user_id"},
     A},
    {"save_qa_data", {"user_id", "answers", "answer_details", "insulin_used"}, A},
    {"get_clearance_letters", {"category_id"}, I},
    {"send_clearance_letter", {"user_email", "product_id"}, I},
    {"email_form_link", {"user_id", "user_email"}, I},
    {"share_with_cme", {"user_id", "ssn_last_four"}, I},
    {"share_with_mc", {"user_id", "ssn_last_four"}, I},
    {"get_cme_list", {"lat", "long", "page"}, I},
    {"get_lat_long", {"city", "state"}, I},
};

TEST(Catalogue, MatchesTheWireContractInOrder) {
  const auto &ops = operations();
  // Must be an ASSERT: the loop indexes kCatalogue by the table's size and would read past its end
  // if the table were longer.
  ASSERT_EQ(ops.size(), kCatalogue.size());
  for (std::size_t i = 0; i < ops.size(); ++i) {
    SCOPED_TRACE(std::string(kCatalogue[i].name));
    EXPECT_EQ(ops[i].name, kCatalogue[i].name);
    EXPECT_EQ(ops[i].keys, kCatalogue[i].keys);
    EXPECT_EQ(ops[i].client_type, kCatalogue[i].client);
    // Only the questionnaire upload signs a stripped text.
    EXPECT_EQ(ops[i].stripped_signature, ops[i].name == "save_qa_data");
  }
}

TEST(Catalogue, FindsEveryOperationByNameAndNothingElse) {
  std::set<std::string_view> names;
  for (const auto &op : operations()) {
    // Compares addresses, so the lookup has to return the table's own entry; an equal copy would
    // fail.
    EXPECT_EQ(find_operation(op.name), &op);
    names.insert(op.name);
  }
  // The set drops repeats: 21 entries with one name used twice would leave 20 here.
  EXPECT_EQ(names.size(), operations().size()) << "operation names must be unique";
  // Near misses show that the match is exact: case, a trailing space, a bare prefix of
  // save_qa_data and a dotted prefix must each give nullptr.
  for (std::string_view unknown : {"", "Login", "login ", "save_qa", "corvane.login"})
    EXPECT_EQ(find_operation(unknown), nullptr) << unknown;
}

} // namespace
} // namespace cvn::protocol
