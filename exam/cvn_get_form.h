// Drives the get-form view: e-mailing a download link for the completed form, or opening
// its download on the website.
#pragma once

#include "shell/screen_controller.h"

class cvn_get_form : public cvn::ScreenController {
  Q_OBJECT
public:
  static const QString kSentTitle;
  // The website page that downloads the completed form.
  static const QString kDownloadPage;

  explicit cvn_get_form(cvn::ScreenContext &context);

  void show() override;
  void hide() override;

  // Asks the service to e-mail the link and says so at once, without waiting for it.
  void email_click();
  void download_click();

protected:
  void register_buttons() override;
};
