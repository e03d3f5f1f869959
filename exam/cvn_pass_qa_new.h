// Drives the health questionnaire.
#pragma once

#include "shell/screen_controller.h"

class cvn_pass_qa_new : public cvn::ScreenController {
  Q_OBJECT
public:
  explicit cvn_pass_qa_new(cvn::ScreenContext &context);
};
