// Drives the exam menu: the tasks around the federal examination form.
#pragma once

#include "shell/screen_controller.h"

class cvn_exam_menu : public cvn::ScreenController {
  Q_OBJECT
public:
  explicit cvn_exam_menu(cvn::ScreenContext &context);
};
