// Saving the three examination forms through the gateway, on both engines: what each
// field takes, that a refused field stores nothing, the derived fields of the record and
// the history every change leaves.
#include "service/exam_forms.h"

#include "accounts_fixture.h"

namespace cvn::service::account_tests {
namespace {

// Sends the forms as the signed-in user of a fresh account and reads them back by logging in
// again. The helpers build complete, valid argument lists, so a test names just the fields it
// wants to change.
class ExamFormsTest : public AccountsTest {
protected:
  void SetUp() override {
    AccountsTest::SetUp();
    // Without a database from the base set-up there is nothing to register against. Returning from
    // the base function does not end this one, so the check is needed here.
    if (!db_) return;
    id_ = register_user("forms@example.com");
  }
  // The personal form's arguments, with `changes` put over good values.
  std::vector<amf::Value> personal(const RecordFields &changes = {}) const {
    RecordFields f = {{"first_name", "Dana"},  {"middle_initial", "Q"},
                      {"last_name", "Driver"}, {"address", "1 Main St"},
                      {"city", "Tulsa"},       {"state", "OK"},
                      {"zip", "74101"},        {"phone", "918-555-0100"},
                      {"gender", "F"},         {"dob", "1980-02-29 00:00:00"},
                      {"license", "D1234567"}, {"issuing_state", "OK"},
                      {"clp_cdl", "Yes"},      {"certificate_2years", "Not Sure"}};
    // The changes overwrite the good values by name. A misspelled name would be added to the map
    // but never sent, and the form would go out with its good values.
    for (const auto &[k, v] : changes)
      f[k] = v;
    std::vector<amf::Value> args;
    // The operation takes its arguments by position, so this list fixes their order, which the
    // sorted map cannot. A field added to the form needs a place here and a value above, as at()
    // throws for a key that is missing.
    for (const char *key :
         {"first_name", "middle_initial", "last_name", "address", "city", "state", "zip", "phone",
          "gender", "dob", "license", "issuing_state", "clp_cdl", "certificate_2years"})
      args.emplace_back(f.at(key));
    args.push_back(id_);
    return args;
  }
  // Works like personal() for the twelve fields of the certificate, with the user's id last again.
  // The examiner's state is in small letters on purpose, so that the reply can show it in
  // capitals.
  std::vector<amf::Value> certification(const RecordFields &changes = {}) const {
    RecordFields f = {{"last_exam_day", "15"},       {"last_exam_month", "3"},
                      {"last_exam_year", "2025"},    {"expiration_day", "15"},
                      {"expiration_month", "3"},     {"expiration_year", "2027"},
                      {"examiner_name", "Dr. Ames"}, {"examiner_address", "2 Oak Ave"},
                      {"examiner_city", "Tulsa"},    {"examiner_state", "ok"},
                      {"examiner_zip", "74103"},     {"examiner_phone", "918-555-0199"}};
    for (const auto &[k, v] : changes)
      f[k] = v;
    std::vector<amf::Value> args;
    for (const char *key :
         {"last_exam_day", "last_exam_month", "last_exam_year", "expiration_day",
          "expiration_month", "expiration_year", "examiner_name", "examiner_address",
          "examiner_city", "examiner_state", "examiner_zip", "examiner_phone"})
      args.emplace_back(f.at(key));
    args.push_back(id_);
    return args;
  }
  // A new login answers with the stored record, which lets the tests check what was saved rather
  // than what the save call replied.
  amf::Value login() {
    return result("login", {amf::Value("forms@example.com"), amf::Value(std::string(kPassword))});
  }
  // Counts the history entries of this user straight from storage, past the gateway. The id must
  // hold a 32-bit integer, since get() gives a pointer that is dereferenced here.
  std::size_t history_rows() {
    return storage()
        .read([&](UnitOfWork &u) { return u.exam_data().history(*id_.get<std::int32_t>()); })
        .size();
  }

  amf::Value id_;
};
INSTANTIATE_TEST_SUITE_P(Engines, ExamFormsTest, fixture::kEngines, fixture::engine_name);

TEST_P(ExamFormsTest, PersonalInformationIsStoredAndAnsweredAsTheWholeRecord) {
  const amf::Value reply = result("save_personal", personal());
  EXPECT_EQ(*reply.member("user_id"), id_);
  EXPECT_EQ(text_member(reply, "user_email"), "forms@example.com");
  EXPECT_EQ(text_member(reply, "city"), "Tulsa");
  EXPECT_EQ(text_member(reply, "full_name"), "Dana Q Driver");
  // The parts of the birth date are derived by splitting the stored text: 1980-02-29 gives "1980",
  // "02" and "29", with the zero of the month kept.
  EXPECT_EQ(text_member(reply, "dob_year"), "1980");
  EXPECT_EQ(text_member(reply, "dob_month"), "02");
  EXPECT_EQ(text_member(reply, "dob_day"), "29");
  EXPECT_EQ(text_member(reply, "certificate_2years"), "Not Sure");
  EXPECT_EQ(text_member(reply, "security_questions_setup"), "0") << "the account's own fields too";

  const amf::Value again = login();
  EXPECT_EQ(text_member(again, "license"), "D1234567");
  EXPECT_EQ(text_member(again, "full_name"), "Dana Q Driver");
  // The first save fills fourteen empty fields and leaves one history row for each; the derived
  // full name and date parts add none.
  EXPECT_EQ(history_rows(), 14u);

  // Twelve of the fourteen values are the same as before, so just the city and the state add rows:
  // 14 + 2 = 16.
  result("save_personal", personal({{"city", "Omaha"}, {"state", "ne"}}));
  EXPECT_EQ(text_member(login(), "state"), "NE") << "a state code is kept in capitals";
  EXPECT_EQ(history_rows(), 16u) << "only what changed";
}

TEST_P(ExamFormsTest, ARefusedFieldIsNamedAndNothingOfTheFormIsStored) {
  // Each row spoils one field of a form that is otherwise good, so the fault can have one cause
  // and must name that field. The birth dates cover a day that does not exist, a missing year and
  // a month 13.
  const struct {
    const char *field, *value;
  } refused[] = {
      {"state", "XX"},
      {"issuing_state", "Oklahoma"},
      {"gender", "X"},
      {"dob", "1981-02-29 00:00:00"}, // not a leap year
      {"dob", "-01-01 00:00:00"},     // the year left empty
      {"dob", "1980-13-01"},
      {"clp_cdl", "Maybe"},
      {"first_name", "Dana\x01"},
      {"zip", "741011234567"},
  };
  for (const auto &r : refused) {
    SCOPED_TRACE(std::string(r.field) + "=" + r.value);
    const amf::Message m = send("save_personal", personal({{r.field, r.value}}));
    EXPECT_EQ(fault_code(m), "invalid_field");
    // The detail is the bare field name, for a program to match exactly, while the message for
    // people need only contain it.
    EXPECT_EQ(text_member(m.body, "faultDetail"), r.field);
    EXPECT_NE(text_member(m.body, "faultString").find(r.field), std::string::npos);
  }
  // All nine refused forms carried a valid city. That it is still empty shows that fields are not
  // stored one by one before the bad one is met.
  EXPECT_EQ(text_member(login(), "city"), "") << "nothing stored";
  EXPECT_EQ(history_rows(), 0u);
  // Empty choices are allowed: a driver may save before answering everything.
  EXPECT_EQ(
      text_member(result("save_personal", personal({{"gender", ""}, {"dob", ""}, {"state", ""}})),
                  "full_name"),
      "Dana Q Driver");
}

TEST_P(ExamFormsTest, TheCertificatesDatesAreWholeAndRealAndItsExpiryIsFormatted) {
  // The three parts "15", "3" and "2027" are kept as sent, and the formatted expiry is derived
  // from them.
  const amf::Value reply = result("save_certification", certification());
  EXPECT_EQ(text_member(reply, "expiration_date_formatted"), "March 15, 2027");
  EXPECT_EQ(text_member(reply, "expiration_month"), "3") << "as typed, no zero added";
  EXPECT_EQ(text_member(reply, "examiner_state"), "OK");

  // The table fixes which part takes the blame. April 31 has three valid numbers but no such day,
  // so the day is named; a two-digit year names the year; a month left empty beside a day and a
  // year names the month.
  const struct {
    RecordFields changes;
    const char *field;
  } refused[] = {
      {{{"expiration_day", "31"}, {"expiration_month", "4"}}, "expiration_day"},
      {{{"expiration_year", "27"}}, "expiration_year"},
      {{{"expiration_month", ""}}, "expiration_month"},
      {{{"last_exam_day", "1a"}}, "last_exam_day"},
      {{{"examiner_state", "O1"}}, "examiner_state"},
  };
  for (const auto &r : refused) {
    SCOPED_TRACE(r.field);
    const amf::Message m = send("save_certification", certification(r.changes));
    EXPECT_EQ(fault_code(m), "invalid_field");
    EXPECT_EQ(text_member(m.body, "faultDetail"), r.field);
  }
  // With all three parts empty a date counts as not given and is accepted, unlike the date above
  // that lacked its month alone.
  const RecordFields no_dates = {{"last_exam_day", ""},    {"last_exam_month", ""},
                                 {"last_exam_year", ""},   {"expiration_day", ""},
                                 {"expiration_month", ""}, {"expiration_year", ""}};
  // The account already holds the date saved at the start of the test, so this also shows that
  // empty values replace stored ones and that the formatted text follows.
  const amf::Value cleared = result("save_certification", certification(no_dates));
  EXPECT_EQ(text_member(cleared, "expiration_date_formatted"), "");
}

TEST_P(ExamFormsTest, MedicalHistoryKeepsItsLinesAndCallsTheThirdTextOtherHistory) {
  // The text is 5,001 characters long, and the refusal must name the first argument by its field
  // name, medications.
  const std::string long_text(5001, 'x');
  const amf::Message too_long = send("save_medical_history", {amf::Value(long_text), amf::Value(""),
                                                              amf::Value(""), amf::Value(""), id_});
  EXPECT_EQ(text_member(too_long.body, "faultDetail"), "medications");

  const amf::Value reply = result("save_medical_history",
                                  {amf::Value("Metformin 500 mg\nLisinopril 10 mg"), amf::Value(""),
                                   amf::Value("Knee injury, 2019"), amf::Value("Dr. Lee"), id_});
  EXPECT_EQ(text_member(reply, "medications"), "Metformin 500 mg\nLisinopril 10 mg");
  EXPECT_EQ(text_member(reply, "other_history"), "Knee injury, 2019");
  // The third text is answered under one name; a second member called "other" must not appear
  // beside it.
  EXPECT_EQ(reply.member("other"), nullptr);
  // The same user id sent from a device that has not logged in is refused, so knowing an id is not
  // enough to write to its record.
  EXPECT_EQ(fault_code(send("save_medical_history",
                            {amf::Value("x"), amf::Value(""), amf::Value(""), amf::Value(""), id_},
                            kOtherDevice)),
            "not_signed_in");
}

// Checks the rules as plain functions, without a gateway or a database, so it runs once rather
// than for each engine.
TEST(ExamFormRules, DerivedFields) {
  EXPECT_TRUE(is_real_date("2024", "2", "29"));
  // A century is a leap year when 400 divides it: 1900 is not, 2000 is. The calls also show that
  // "2" and "02" are both good months, while a two-digit year and month 0 are refused.
  EXPECT_FALSE(is_real_date("1900", "2", "29"));
  EXPECT_TRUE(is_real_date("2000", "02", "29"));
  EXPECT_FALSE(is_real_date("99", "1", "1"));
  EXPECT_FALSE(is_real_date("2024", "0", "1"));

  // The full name is put together from the name fields that are filled in, and the registered name
  // stands in when there are none. A last name alone is enough to replace it.
  EXPECT_EQ(derived_fields({}, "Registered Name").at("full_name"), "Registered Name");
  EXPECT_EQ(derived_fields({{"last_name", "Driver"}}, "R").at("full_name"), "Driver");
  // The two derived dates differ when they cannot be made: an unreadable birth date leaves its
  // parts out of the map, while an incomplete expiry still gives its key, with an empty text.
  const RecordFields odd = derived_fields({{"dob", "garbage"}, {"expiration_year", "2027"}}, "R");
  EXPECT_EQ(odd.count("dob_year"), 0u);
  EXPECT_EQ(odd.at("expiration_date_formatted"), "");
}

} // namespace
} // namespace cvn::service::account_tests
