// The one component that shows and hides screens: the current view, the open popup, the
// orientation, and the re-show of all of them after every change of the surface's size.
#pragma once

#include "shell/control.h"
#include "shell/screen_table.h"

#include <QObject>

class QQuickWindow;

namespace cvn {
class ScreenCatalog;
class ScreenContext;
struct MirroredForm;
} // namespace cvn

class cvn_android_screen_manager : public QObject {
  Q_OBJECT
public:
  // Measures the screen, registers the mirroring of every declared form, sizes every
  // declared layout once and shows the current view.
  explicit cvn_android_screen_manager(cvn::ScreenContext &context);

  cvn::ScreenContext &ref; // every layout by its instance name
  QQuickWindow &stage;
  bool portrait = false;
  QString currentView = QStringLiteral("login");
  QString currentPopup;
  bool is_loading = false;
  bool is_combo_details_visible = false;
  bool is_notice_visible = false;
  // Measured at creation, and again when the screen changes size other than by turning:
  // landscape width and portrait height are the longer side.
  qreal screenWidthLandscape = 0, screenHeightLandscape = 0;
  qreal screenWidthPortrait = 0, screenHeightPortrait = 0;

  // Views and popups by id; an id not in the tables does nothing. Showing a view opens it:
  // its on_open step runs first (the re-show of update_current_view skips that step).
  void show_view(const QString &id);
  void hide_view(const QString &id);
  void show_popup(const QString &id);
  void hide_popup(const QString &id);

  Q_INVOKABLE void show_login() { show_view(QStringLiteral("login")); }
  Q_INVOKABLE void hide_login() { hide_view(QStringLiteral("login")); }
  Q_INVOKABLE void show_register() { show_view(QStringLiteral("register")); }
  Q_INVOKABLE void hide_register() { hide_view(QStringLiteral("register")); }
  Q_INVOKABLE void show_about() { show_view(QStringLiteral("about")); }
  Q_INVOKABLE void hide_about() { hide_view(QStringLiteral("about")); }
  Q_INVOKABLE void show_dashboard() { show_view(QStringLiteral("dashboard")); }
  Q_INVOKABLE void hide_dashboard() { hide_view(QStringLiteral("dashboard")); }
  Q_INVOKABLE void show_things_you_should_know() {
    show_view(QStringLiteral("things-you-should-know"));
  }
  Q_INVOKABLE void hide_things_you_should_know() {
    hide_view(QStringLiteral("things-you-should-know"));
  }
  Q_INVOKABLE void show_certification() { show_view(QStringLiteral("certification")); }
  Q_INVOKABLE void hide_certification() { hide_view(QStringLiteral("certification")); }
  Q_INVOKABLE void show_personal() { show_view(QStringLiteral("personal")); }
  Q_INVOKABLE void hide_personal() { hide_view(QStringLiteral("personal")); }
  Q_INVOKABLE void show_medical_history() { show_view(QStringLiteral("medical-history")); }
  Q_INVOKABLE void hide_medical_history() { hide_view(QStringLiteral("medical-history")); }
  Q_INVOKABLE void show_signature() { show_view(QStringLiteral("signature")); }
  Q_INVOKABLE void hide_signature() { hide_view(QStringLiteral("signature")); }
  Q_INVOKABLE void show_send_to_cme() { show_view(QStringLiteral("send-to-cme")); }
  Q_INVOKABLE void hide_send_to_cme() { hide_view(QStringLiteral("send-to-cme")); }
  Q_INVOKABLE void show_get_form() { show_view(QStringLiteral("get-form")); }
  Q_INVOKABLE void hide_get_form() { hide_view(QStringLiteral("get-form")); }
  Q_INVOKABLE void show_capture_form() { show_view(QStringLiteral("capture-form")); }
  Q_INVOKABLE void hide_capture_form() { hide_view(QStringLiteral("capture-form")); }
  Q_INVOKABLE void show_send_to_mc() { show_view(QStringLiteral("send-to-mc")); }
  Q_INVOKABLE void hide_send_to_mc() { hide_view(QStringLiteral("send-to-mc")); }
  Q_INVOKABLE void show_find_cme_list() { show_view(QStringLiteral("find-cme-list")); }
  // Also closes the change-location popup when it is the open one.
  Q_INVOKABLE void hide_find_cme_list() { hide_view(QStringLiteral("find-cme-list")); }
  // The exam menu: in landscape a panel over the dashboard, in portrait a screen of its own.
  Q_INVOKABLE void show_physical_menu() { show_view(QStringLiteral("exam-form")); }
  // Hides the panel but not the dashboard layout around it.
  Q_INVOKABLE void hide_physical_menu() { hide_view(QStringLiteral("exam-form")); }
  Q_INVOKABLE void show_qa() { show_view(QStringLiteral("qa")); }
  Q_INVOKABLE void hide_qa() { hide_view(QStringLiteral("qa")); }
  Q_INVOKABLE void show_qa_completed() { show_view(QStringLiteral("qa-completed")); }
  Q_INVOKABLE void hide_qa_completed() { hide_view(QStringLiteral("qa-completed")); }
  Q_INVOKABLE void show_qa_more_info() { show_view(QStringLiteral("qa-more-info")); }
  Q_INVOKABLE void hide_qa_more_info() { hide_view(QStringLiteral("qa-more-info")); }

  Q_INVOKABLE void show_eula() { show_popup(QStringLiteral("eula")); }
  Q_INVOKABLE void hide_eula() { hide_popup(QStringLiteral("eula")); }
  Q_INVOKABLE void show_alert() { show_popup(QStringLiteral("alert")); }
  Q_INVOKABLE void hide_alert() { hide_popup(QStringLiteral("alert")); }
  Q_INVOKABLE void show_verify_email() { show_popup(QStringLiteral("verify-email")); }
  Q_INVOKABLE void hide_verify_email() { hide_popup(QStringLiteral("verify-email")); }
  Q_INVOKABLE void show_login_locked() { show_popup(QStringLiteral("login-locked")); }
  Q_INVOKABLE void hide_login_locked() { hide_popup(QStringLiteral("login-locked")); }
  Q_INVOKABLE void show_reset_password() { show_popup(QStringLiteral("reset-password")); }
  Q_INVOKABLE void hide_reset_password() { hide_popup(QStringLiteral("reset-password")); }
  Q_INVOKABLE void show_reactivate_account() { show_popup(QStringLiteral("reactivate-account")); }
  Q_INVOKABLE void hide_reactivate_account() { hide_popup(QStringLiteral("reactivate-account")); }
  Q_INVOKABLE void show_find_cme_change_location() {
    show_popup(QStringLiteral("find-cme-change-location"));
  }
  Q_INVOKABLE void hide_find_cme_change_location() {
    hide_popup(QStringLiteral("find-cme-change-location"));
  }
  Q_INVOKABLE void show_find_cme_details() { show_popup(QStringLiteral("find-cme-details")); }
  Q_INVOKABLE void hide_find_cme_details() { hide_popup(QStringLiteral("find-cme-details")); }
  Q_INVOKABLE void show_clearance() { show_popup(QStringLiteral("clearance")); }
  Q_INVOKABLE void hide_clearance() { hide_popup(QStringLiteral("clearance")); }
  Q_INVOKABLE void show_security_questions() { show_popup(QStringLiteral("security-questions")); }
  Q_INVOKABLE void hide_security_questions() { hide_popup(QStringLiteral("security-questions")); }

  // The only sets of screens hidden together.
  Q_INVOKABLE void hide_logged_out();
  Q_INVOKABLE void hide_logged_in();
  Q_INVOKABLE void hide_popups();

  // The busy indicator: shown any number of times, one hide takes it away.
  Q_INVOKABLE void show_loading();
  Q_INVOKABLE void hide_loading();
  // The session warning; neither a view nor a popup, and never touching is_loading.
  Q_INVOKABLE void show_activity_alert();
  Q_INVOKABLE void hide_activity_alert();
  // The option screen of the selection lists.
  Q_INVOKABLE void show_combo_details();
  Q_INVOKABLE void hide_combo_details();
  // The notice line under the header, in the layout of the orientation in force.
  void show_notice();
  void hide_notice();

  void show_header();
  void show_header_portrait();
  void show_header_landscape();

  // The re-show after a change of the surface's size.
  void sizing_change();
  void set_view();
  void portraitView();
  void landscapeView();
  void update_current_view();
  void resize_all();

  qreal get_width() const { return portrait ? screenWidthPortrait : screenWidthLandscape; }
  qreal get_height() const { return portrait ? screenHeightPortrait : screenHeightLandscape; }
  qreal get_portrait_width() const { return screenWidthPortrait; }
  qreal get_portrait_height() const { return screenHeightPortrait; }
  qreal get_landscape_width() const { return screenWidthLandscape; }
  qreal get_landscape_height() const { return screenHeightLandscape; }
  bool is_portrait() const { return portrait; }
  bool is_landscape() const { return !portrait; }
  qreal get_header_height() const;
  qreal get_header_height_portrait() const;
  qreal get_header_height_landscape() const;

  // Takes the keyboard focus from whatever field has it, closing the soft keyboard.
  void clear_keyboard_focus();
  // Asks the platform for the soft keyboard, for the field that has the focus.
  void request_soft_keyboard();

  // --- field mirroring between the two layouts of each form (shell/field_mirroring.cpp) ---
  // Subscribes the copying handlers of every declared form, in the order declared.
  void register_field_mirroring();
  // Subscribes one form's copying to both layouts' watched fields, lists and boxes.
  void add_form_listeners(const cvn::MirroredForm &form);
  // The copying handlers: each copies the form from the layout of the orientation in force
  // to its twin (lists through the twin list object's set_selected).
  void form_input_change(const cvn::MirroredForm &form);
  void form_select_change(const cvn::MirroredForm &form);
  void form_box_change(const cvn::MirroredForm &form, std::size_t box);
  // --- end of field mirroring ---

signals:
  // After each re-show of the current screens: one per resize event.
  void current_view_updated();

protected:
  // The surface's resize events, one re-show each.
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  const cvn::ScreenCatalog &catalog() const;
  // A top-level instance of the root.
  cvn::Control layout(const QString &name) const;
  cvn::Control landscape_layout(const cvn::ScreenDef &def) const;
  cvn::ScreenBox screen_box(bool portrait_screen) const;
  void show_view(const QString &id, bool opening);
  void show_screen(const cvn::ScreenDef &def);
  void hide_screen(const cvn::ScreenDef &def);
  void centre(cvn::Control box) const;

  void fit_headers();
  void fit_header_links();
  void fit_screen(const cvn::ScreenDef &def);
  void fit_overlays();
  void fit_combo_details();
  void fit_background(cvn::Control background, qreal top) const;
};
