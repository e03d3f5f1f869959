// Drives the exam menu: the tasks around the federal examination form. In landscape it is a
// panel inside the dashboard layout, in portrait a screen of its own.
#pragma once

#include "shell/screen_controller.h"

class cvn_exam_menu : public cvn::ScreenController {
  Q_OBJECT
public:
  explicit cvn_exam_menu(cvn::ScreenContext &context);

  void show() override;
  void hide() override;

  // One handler per task. The form screens keep their own opening steps in their view rows,
  // so each handler only asks the screen manager; the dashboard's to-do buttons use them too.
  void dashboard_click();
  void personal_click();
  void medical_history_click();
  void qa_click();
  void signature_click();
  void send_to_cme_click();
  void print_form_click();
  void capture_form_click();
  void send_to_mc_click();

protected:
  void register_buttons() override;
};
