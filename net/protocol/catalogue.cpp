// The operation table of the service. The order of the keys is the wire order of the
// arguments and also the order in which they are signed, so it must not be changed.
#include "net/protocol/catalogue.h"

#include <algorithm>

namespace cvn::protocol {

namespace {

// The views in `name` and `keys` are stored, not the characters, so callers must pass text that
// outlives the catalogue, as the string literals below do. The final false leaves
// stripped_signature off.
Operation android(std::string_view name, std::vector<std::string_view> keys) {
  return Operation{name, std::move(keys), kAndroidClient, false};
}

Operation iphone(std::string_view name, std::vector<std::string_view> keys) {
  return Operation{name, std::move(keys), kIphoneClient, false};
}

std::vector<Operation> build_catalogue() {
  std::vector<Operation> ops;
  // One slot for each of the 21 entries below, so the vector grows without reallocating.
  ops.reserve(21);
  ops.push_back(android("get_eula", {}));
  ops.push_back(android("get_security_questions", {}));
  ops.push_back(android("register", {"name", "email", "password"}));
  ops.push_back(android("submit_email_verification", {"user_id", "verification_code"}));
  ops.push_back(android("send_verification_email", {"user_id"}));
  ops.push_back(android("save_security_answers", {"user_id", "q1", "a1", "q2", "a2", "q3", "a3"}));
  ops.push_back(android("login", {"username", "password"}));
  // The only account call the service expects from the iPhone client type.
  ops.push_back(iphone("update_password", {"email", "password", "new_password"}));
  // Both question ids come before both answers here, whereas save_security_answers alternates
  // question and answer.
  ops.push_back(android("submit_security_answers",
                        {"user_id", "question1_id", "question2_id", "answer1", "answer2"}));
  ops.push_back(android("logout", {"user_id"}));
  // user_id stands last in this entry and the next two, but first in save_qa_data. Values are
  // matched to keys by position, so a caller must follow each entry's own order.
  ops.push_back(
      android("save_personal", {"first_name", "middle_initial", "last_name", "address", "city",
                                "state", "zip", "phone", "gender", "dob", "license",
                                "issuing_state", "clp_cdl", "certificate_2years", "user_id"}));
  ops.push_back(android("save_medical_history",
                        {"medications", "surgeries", "other", "treating_providers", "user_id"}));
  ops.push_back(
      android("save_certification",
              {"last_exam_day", "last_exam_month", "last_exam_year", "expiration_day",
               "expiration_month", "expiration_year", "examiner_name", "examiner_address",
               "examiner_city", "examiner_state", "examiner_zip", "examiner_phone", "user_id"}));
  // Held in a local because the helper leaves the flag false; it has to be set before the move
  // into the list.
  Operation qa = android("save_qa_data", {"user_id", "answers", "answer_details", "insulin_used"});
  qa.stripped_signature = true;
  ops.push_back(std::move(qa));
  ops.push_back(iphone("get_clearance_letters", {"category_id"}));
  ops.push_back(iphone("send_clearance_letter", {"user_email", "product_id"}));
  ops.push_back(iphone("email_form_link", {"user_id", "user_email"}));
  ops.push_back(iphone("share_with_cme", {"user_id", "ssn_last_four"}));
  ops.push_back(iphone("share_with_mc", {"user_id", "ssn_last_four"}));
  ops.push_back(iphone("get_cme_list", {"lat", "long", "page"}));
  ops.push_back(iphone("get_lat_long", {"city", "state"}));
  return ops;
}

} // namespace

// Built on the first call, with initialization that is thread-safe in C++. The list is const from
// then on, so pointers from find_operation stay valid until static destruction at exit.
const std::vector<Operation> &operations() {
  static const std::vector<Operation> ops = build_catalogue();
  return ops;
}

// A linear scan for an exact, case-sensitive match: "login" is found, "Login" gives nullptr. The
// pointer refers into the shared list, so callers must not free it. If two entries had the same
// name, only the first could be reached.
const Operation *find_operation(std::string_view name) {
  const auto &ops = operations();
  auto it =
      std::find_if(ops.begin(), ops.end(), [&](const Operation &op) { return op.name == name; });
  return it == ops.end() ? nullptr : &*it;
}

} // namespace cvn::protocol
