// The health questionnaire against the fake gateway: the answer buttons and what each
// answer shows, the insulin sub-question, navigation and Go, the letter link, the
// explanation page, and every change saving the whole state.
#include "account/cvn_authentication.h"
#include "exam/cvn_pass_qa_new.h"
#include "shell/slide_animation.h"
#include "tests/screens/signed_in_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace cvn::testing {
namespace {

using Answer = QuestionnaireState::Answer;

// Runs the questionnaire through taps and checks it from two sides: what the page shows, and what
// the last save_qa_data request carried. A change to an answer goes from the tapped button into
// the shared state and out as one save of everything, which last_save() unpacks. Questions count
// from 1 but saved arrays from 0, so question 7 is at index 6. In saves, 0 is unanswered, 1 yes, 2
// no and 3 not sure. Tests sign in before they open a question.
class QuestionnaireTest : public SignedInFixture {
protected:
  void SetUp() override {
    // The base has to go first, since the lines below already use the driver and the fake gateway.
    SignedInFixture::SetUp();
    qa()->bind_texts({[](int n) { return QStringLiteral("Help %1").arg(n); },
                      [](int n) { return QStringLiteral("Q%1: tell us more").arg(n); }});
    // Letter categories are only recorded here, in the order the link is tapped.
    qa()->bind_clearance_letters([this](int category) { categories.push_back(category); });
    // The service takes every save at once; the test of the save queue answers by hand.
    fake->answer(QStringLiteral("save_qa_data"),
                 net::FakeRemoting::Answer::result(amf::Value(true)));
  }
  cvn_pass_qa_new *qa() const { return driver->controller<cvn_pass_qa_new>(); }
  // Opens the questionnaire at question n.
  void open(int n) {
    // The number has to be set before goto_page(), which takes no argument and so works from
    // current_question.
    qa()->current_question = n;
    qa()->goto_page();
    screens().show_qa();
    driver->settle();
  }
  // Asked anew on each call, so paths stay right after a test rotates.
  QString page() const { return portrait() ? "q_a_new_mobile_mc/" : "q_a_new_mc/"; }
  bool tap(const QString &control) { return driver->tap(page() + control); }
  // The last save's answers, explanations and insulin answer.
  struct Saved {
    std::vector<int> answers;
    std::vector<std::string> details;
    // Stays -1 when no save was sent, which keeps that case apart from a sent 0.
    int insulin = -1;
  };
  Saved last_save() const {
    Saved s;
    const auto *call = fake->last(QStringLiteral("save_qa_data"));
    if (!call) return s;
    // Held in a local so that the arrays walked below outlive the loops. Index 1 has the answers,
    // 2 the explanations and 3 the insulin answer; the values are read as 32-bit integers and
    // strings, so a save has to use exactly these types.
    const auto args = call->own_arguments();
    for (const amf::Value &v : args.at(1).get<amf::Array>()->dense)
      s.answers.push_back(*v.get<std::int32_t>());
    for (const amf::Value &v : args.at(2).get<amf::Array>()->dense)
      s.details.push_back(*v.get<std::string>());
    s.insulin = *args.at(3).get<std::int32_t>();
    return s;
  }
  int look(const QString &control) const { return driver->look(page() + control); }

  std::vector<int> categories;
};

TEST_F(QuestionnaireTest, AnEmptyRecordStartsAtQuestionOneAndTheFirstTapSendsTheWholeState) {
  sign_in();
  open(1);
  EXPECT_EQ(driver->text(page() + "question_txt"), "Help 1");
  EXPECT_EQ(driver->text(page() + "number_txt"), "1");
  for (const char *hidden : {"purchase_mc", "more_info_mc", "insulin_used_mc"})
    EXPECT_FALSE(visible(page() + hidden)) << hidden;
  EXPECT_EQ(look("response_mc"), 1);

  ASSERT_TRUE(tap("yes_mc")) << error();
  const Saved saved = last_save();
  // Has to hold before answers[0] is read, and stops the test if no save went out.
  ASSERT_EQ(saved.answers.size(), 32u);
  EXPECT_EQ(saved.answers[0], 1);
  EXPECT_EQ(std::count(saved.answers.begin(), saved.answers.end(), 0), 31);
  EXPECT_EQ(saved.details, std::vector<std::string>(32, ""));
  EXPECT_EQ(saved.insulin, 0);
  // For an answer button, look 2 is chosen and look 1 is not.
  EXPECT_EQ(look("yes_mc"), 2);
  EXPECT_EQ(look("response_mc"), 3) << "question 1's yes look";
  EXPECT_TRUE(visible(page() + "purchase_mc"));
  EXPECT_TRUE(visible(page() + "more_info_mc"));

  ASSERT_TRUE(tap("yes_mc")) << error();
  EXPECT_EQ(last_save().answers[0], 0) << "a second tap clears it";
  EXPECT_EQ(fake->count("save_qa_data"), 2u);
  EXPECT_EQ(look("yes_mc"), 1);
}

// One save at a time: changes made while one is in flight go in the next, which carries
// the whole state of that moment; nothing older can land after it.
TEST_F(QuestionnaireTest, ChangesMadeWhileASaveIsInFlightGoInTheNextOne) {
  // Takes back the instant reply from SetUp, so the first save stays open until reply_to answers
  // it.
  fake->forget_answer(QStringLiteral("save_qa_data"));
  sign_in();
  open(3);
  // Three answers are changed, on questions 3, 3 and 4, but only two requests result: the first
  // carries the yes, and the other two changes share the second.
  ASSERT_TRUE(tap("yes_mc")) << error();
  ASSERT_TRUE(tap("no_mc")) << error();
  ASSERT_TRUE(tap("next_mc")) << error();
  ASSERT_TRUE(tap("not_sure_mc")) << error();
  EXPECT_EQ(fake->count("save_qa_data"), 1u) << "the first is still in flight";
  EXPECT_EQ(last_save().answers[2], 1);
  // The open save is the last request sent, hence size() - 1. It is made to fail to show that a
  // failure also lets the waiting changes go out.
  fake->reply_to(fake->sent().size() - 1, net::FakeRemoting::Answer::failure());
  driver->settle();
  ASSERT_EQ(fake->count("save_qa_data"), 2u) << "a failed one ends too";
  EXPECT_EQ(last_save().answers[2], 2);
  EXPECT_EQ(last_save().answers[3], 3) << "the whole state of the moment";
}

TEST_F(QuestionnaireTest, EachAnswerShowsItsPanelAndTheLetterLinkOpensItsCategory) {
  sign_in();
  // Question 5 comes twice, so its last row changes a no into a not sure. Questions 8 and 29 offer
  // more information after a yes but have no letter link.
  const struct {
    int question;
    const char *button;
    int response_look;
    bool letter_link, more_info;
    int category; // 0: no link
  } cases[] = {
      {8, "yes_mc", 9, false, true, 0},  {29, "yes_mc", 15, false, true, 0},
      {9, "yes_mc", 14, true, true, 18}, {22, "yes_mc", 12, true, true, 18},
      {15, "yes_mc", 5, true, true, 20}, {14, "yes_mc", 5, true, true, 4},
      {5, "no_mc", 2, false, false, 0},  {5, "not_sure_mc", 1, false, false, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.question);
    open(c.question);
    ASSERT_TRUE(tap(QString::fromLatin1(c.button))) << error();
    EXPECT_EQ(look("response_mc"), c.response_look);
    EXPECT_EQ(visible(page() + "purchase_mc"), c.letter_link);
    EXPECT_EQ(visible(page() + "more_info_mc"), c.more_info);
    if (c.category) {
      ASSERT_TRUE(tap("purchase_mc")) << error();
      ASSERT_FALSE(categories.empty());
      // The list grows over all the rows, so only its last entry belongs to this one.
      EXPECT_EQ(categories.back(), c.category);
    }
  }
}

TEST_F(QuestionnaireTest, QuestionThirteenAsksAboutInsulinOnlyAfterAYes) {
  sign_in();
  open(13);
  EXPECT_FALSE(visible(page() + "insulin_used_mc"));
  ASSERT_TRUE(tap("yes_mc")) << error();
  ASSERT_TRUE(visible(page() + "insulin_used_mc"));
  ASSERT_TRUE(tap("insulin_used_mc/no_mc")) << error();
  EXPECT_EQ(last_save().insulin, 2);
  EXPECT_EQ(look("insulin_used_mc/no_mc"), 2);
  // Unlike the main answer buttons, where a second tap clears the answer, a second tap here leaves
  // it chosen.
  ASSERT_TRUE(tap("insulin_used_mc/no_mc")) << error();
  EXPECT_EQ(last_save().insulin, 2) << "the chosen one tapped again keeps it";

  // Leaving yes hides the sub-question but does not reset it: the save this tap sends still
  // carries insulin 2.
  ASSERT_TRUE(tap("not_sure_mc")) << error();
  EXPECT_FALSE(visible(page() + "insulin_used_mc"));
  EXPECT_EQ(last_save().insulin, 2) << "kept, and still sent";
  open(12);
  EXPECT_FALSE(visible(page() + "insulin_used_mc"));
}

TEST_F(QuestionnaireTest, NavigationGoAndTheCompletedPage) {
  sign_in();
  open(1);
  // At the first question, going back stays put and does not wrap round to 32.
  ASSERT_TRUE(tap("prev_mc")) << error();
  EXPECT_EQ(qa()->current_question, 1);
  ASSERT_TRUE(tap("next_mc")) << error();
  EXPECT_EQ(driver->text(page() + "number_entry_txt"), "2");
  open(32);
  // Going on from the last question opens the completed page and leaves current_question at 32, so
  // returning lands on that question again.
  ASSERT_TRUE(tap("next_mc")) << error();
  EXPECT_TRUE(visible(portrait() ? "q_a_completed_mobile_mc" : "q_a_completed_mc"));
  ASSERT_TRUE(driver->tap(portrait() ? "q_a_completed_mobile_mc/download_btn"
                                     : "q_a_completed_mc/download_btn"));
  EXPECT_EQ(driver->opened_addresses().back().toString(),
            "https://127.0.0.1:8443/my-account/?cvn_action=download-completed-federal-form");
  ASSERT_TRUE(driver->tap(portrait() ? "q_a_completed_mobile_mc/return_q_a_mc"
                                     : "q_a_completed_mc/return_q_a_mc"));
  EXPECT_TRUE(visible(page().chopped(1)));
  EXPECT_EQ(qa()->current_question, 32);
  EXPECT_EQ(fake->count("save_qa_data"), 0u) << "moving saves nothing";

  // Numbers are held within 1 to 32, so 40 gives 32 and -3 gives 1. Text that is no whole number
  // gives 1, so 2.5 is not cut to 2, while spaces around a number are ignored.
  const std::pair<const char *, int> entries[] = {{"40", 32}, {"abc", 1}, {"", 1},  {"0", 1},
                                                  {"-3", 1},  {"2.5", 1}, {"7", 7}, {" 12 ", 12}};
  for (const auto &[entry, question] : entries)
    EXPECT_EQ(cvn_pass_qa_new::question_for_entry(QString::fromLatin1(entry)), question) << entry;
  // Goes through the page as well: the entry is filled directly, and skip_mc has to read it and
  // apply the same limit.
  driver->control(page() + "number_entry_txt").set_text(QStringLiteral("40"));
  ASSERT_TRUE(tap("skip_mc")) << error();
  EXPECT_EQ(driver->text(page() + "question_txt"), "Help 32");
}

TEST_F(QuestionnaireTest, AnExplanationIsSavedAndShownAgain) {
  sign_in();
  open(7);
  ASSERT_TRUE(tap("yes_mc")) << error();
  ASSERT_TRUE(tap("more_info_mc")) << error();
  const QString more = portrait() ? "qa_more_info_mobile_mc/" : "qa_more_info_mc/";
  EXPECT_EQ(driver->text(more + "question_txt"), "Q7: tell us more");
  // Quotes, a backslash, a line break and non-ASCII letters are the characters most easily changed
  // on the way into a request, so the saved text is compared whole.
  const QString line1 = QStringLiteral("Lisinopril 10 mg \"daily\"\\ since 2019");
  const QString line2 = QStringLiteral("BP 128/82 — été");
  const QString text = line1 + "\n" + line2;
  ASSERT_TRUE(driver->type(more + "answer_txt", line1));
  ASSERT_TRUE(driver->key(more + "answer_txt", Qt::Key_Return));
  ASSERT_TRUE(driver->type(more + "answer_txt", line2));
  driver->advance(SlideAnimation::kDurationMs); // the page rose for the keyboard
  ASSERT_TRUE(driver->tap(more + "save_response_mc")) << error();
  EXPECT_TRUE(visible(page().chopped(1))) << "back to the question";
  EXPECT_EQ(QString::fromStdString(last_save().details[6]), text);

  // Moving away and back makes the field fill again from the kept explanation, so text merely left
  // in the control is not what gets checked.
  open(8);
  open(7);
  ASSERT_TRUE(tap("more_info_mc")) << error();
  EXPECT_EQ(driver->text(more + "answer_txt"), text);
}

TEST_F(QuestionnaireTest, LoginLoadsTheAnswersAndLogoutReturnsToQuestionOne) {
  amf::Object record = verified_record();
  amf::Array answers, details;
  for (int k = 0; k < 32; ++k) {
    // Question 13, at k = 12, gets its yes as text; of the others, odd k gives 2 and even k gives
    // 0, so question 2, at k = 1, is a no.
    answers.dense.push_back(k == 12 ? amf::Value("1") : amf::integer(k % 2 ? 2 : 0));
    details.dense.push_back(amf::Value(k == 12 ? "Type 2 since 2020" : ""));
  }
  record.set("answers", amf::Value(answers));
  record.set("answer_details", amf::Value(details));
  record.set("insulin_used", amf::Value("3"));
  sign_in(record);
  const QuestionnaireState &state = qa()->state();
  EXPECT_EQ(state.answer(13), Answer::Yes) << "digit text as a number";
  EXPECT_EQ(state.answer(2), Answer::No);
  EXPECT_EQ(state.insulin_used, Answer::NotSure);
  EXPECT_EQ(state.additional_info_answers[12], "Type 2 since 2020");
  open(13);
  // The sub-question shows straight away because the loaded answer to question 13 is a yes, and
  // the loaded "3" marks not_sure_mc as chosen.
  EXPECT_EQ(look("insulin_used_mc/not_sure_mc"), 2);

  rotate();
  // page() now names the other layout's controls, so this reads a different button from before the
  // rotation.
  EXPECT_EQ(look("yes_mc"), 2) << "the other layout shows the same";
  EXPECT_TRUE(visible(page() + "insulin_used_mc"));

  driver->controller<cvn_authentication>()->logout();
  driver->settle();
  EXPECT_EQ(qa()->current_question, 1);
  // The path is written out for landscape, where the rotation above left the screen.
  EXPECT_EQ(driver->text("q_a_new_mc/number_txt"), "1");
}

TEST_F(QuestionnaireTest, ThePortraitPageRisesWhileItsEntryHasTheFocus) {
  sign_in();
  open(5);
  ASSERT_TRUE(driver->focus("q_a_new_mobile_mc/number_entry_txt")) << error();
  // Waits for the whole slide, since y is compared with its final value and would be somewhere in
  // between before that.
  driver->advance(SlideAnimation::kDurationMs);
  const qreal header = screens().get_header_height_portrait();
  // The page starts at the header height and rises by 0.4 of the portrait height less the header.
  // With a header of 100 and a height of 1000 it would go up by 300, to -200.
  EXPECT_DOUBLE_EQ(driver->control("q_a_new_mobile_mc").y(),
                   header - (0.4 * screens().get_portrait_height() - header));
  EXPECT_TRUE(qa()->is_panned());
  driver->clear_focus();
  driver->advance(SlideAnimation::kDurationMs);
  EXPECT_DOUBLE_EQ(driver->control("q_a_new_mobile_mc").y(), header);
  EXPECT_FALSE(qa()->is_panned());
}

// The app shows the reviewed texts: question 1 asks about the head or brain, and its
// more-information page starts with its number.
TEST_F(SignedInFixture, TheQuestionnaireShowsTheReviewedTexts) {
  sign_in();
  auto *qa = driver->controller<cvn_pass_qa_new>();
  screens().show_qa();
  driver->settle();
  EXPECT_TRUE(driver->text("q_a_new_mobile_mc/question_txt").contains("brain"));
  ASSERT_TRUE(driver->tap("q_a_new_mobile_mc/yes_mc")) << error();
  ASSERT_TRUE(driver->tap("q_a_new_mobile_mc/more_info_mc")) << error();
  EXPECT_TRUE(driver->text("qa_more_info_mobile_mc/question_txt").startsWith("Q1: "));
  EXPECT_EQ(qa->current_question, 1);
}

} // namespace
} // namespace cvn::testing
