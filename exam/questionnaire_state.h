// The driver's answers to the health questionnaire: 32 answers (0 not answered, 1 yes, 2 no,
// 3 not sure), 32 explanations and the insulin answer (the same coding), with the rule of
// the three answer buttons and the reading of a user record.
#pragma once

#include "shell/user_record.h"

#include <QList>
#include <QStringList>

namespace cvn {

struct QuestionnaireState {
  enum Answer { None = 0, Yes = 1, No = 2, NotSure = 3 };

  QList<int> responses = QList<int>(32, None);
  QStringList additional_info_answers = QStringList(32, QString());
  int insulin_used = None;

  // From the record's `answers`, `answer_details` and `insulin_used`: an absent or empty
  // list gives the empty state; a list of any other length is cut or filled to 32; an
  // entry that is not 0 to 3 (as a number or digit text) counts as not answered.
  static QuestionnaireState from_record(const UserRecord &record);

  // A tap on an answer button: the answer becomes `tapped`, or none when it already was.
  void tap(int question, Answer tapped);
  int answer(int question) const { return responses.value(question - 1, None); }
};

} // namespace cvn
