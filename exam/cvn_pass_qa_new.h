// Drives the health questionnaire: the 32 questions one per page, the answer buttons and
// the response panel, the insulin sub-question, the letter link, the explanation on the
// more-information page, and the completed page. Every change saves the whole state.
#pragma once

#include "exam/questionnaire_state.h"
#include "shell/screen_controller.h"

#include <functional>

namespace cvn {
class KeyboardPan;
}

class cvn_pass_qa_new : public cvn::ScreenController {
  Q_OBJECT
public:
  // The reviewable texts of question n (1 to 32): its help paragraph and the prompt of its
  // more-information page.
  struct Texts {
    std::function<QString(int n)> help;
    std::function<QString(int n)> prompt;
  };

  explicit cvn_pass_qa_new(cvn::ScreenContext &context);
  // Bound by start-up: the texts, and the clearance letters of a category.
  void bind_texts(Texts texts) { texts_ = std::move(texts); }
  void bind_clearance_letters(std::function<void(int category)> show) {
    show_clearance_letters_ = std::move(show);
  }

  void show() override;
  void hide() override;
  // Loads the state from the user record (at login) and shows the current question; at
  // logout the questionnaire goes back to question 1.
  void init_data();
  void reset();
  // Shows question `current_question` on both layouts.
  void goto_page();

  void answer(cvn::QuestionnaireState::Answer tapped);
  void insulin(cvn::QuestionnaireState::Answer tapped);
  void next();
  void previous();
  // Go: the entry of the layout whose control was tapped.
  void skip(bool portrait_layout);
  void open_letters();
  void open_more_info();
  void save_more_info();

  // The question a Go entry leads to: 1 to 32 as typed, above 32 gives 32, anything else
  // (empty, not a whole number, 0, negative) gives 1.
  static int question_for_entry(const QString &entry);

  const cvn::QuestionnaireState &state() const { return state_; }
  int current_question = 1;
  bool is_panned() const;
  bool is_more_info_panned() const;

protected:
  void register_buttons() override;

private:
  void declare_screens();
  void declare_pans();
  // Both layouts of a page.
  std::pair<cvn::Control, cvn::Control> more_info_layouts() const;
  void show_answer_looks();
  void show_insulin();
  void save();
  void pan_down();

  cvn::QuestionnaireState state_;
  Texts texts_;
  std::function<void(int)> show_clearance_letters_;
  cvn::KeyboardPan *pan_ = nullptr;
  cvn::KeyboardPan *more_info_pan_ = nullptr;
  bool save_in_flight_ = false; // a save_qa_data call has not ended yet
  bool save_waiting_ = false;   // a change came while it was in flight
};
