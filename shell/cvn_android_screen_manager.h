// The one component that shows and hides screens: the current view, the open popup, the
// orientation, and the re-show of all of them after every change of the surface's size.
#pragma once

#include "shell/control.h"
#include "shell/screen_table.h"

#include <QObject>

class app_root;
class QQuickWindow;

class cvn_android_screen_manager : public QObject {
  Q_OBJECT
public:
  cvn_android_screen_manager(app_root &root, QQuickWindow &stage);

  app_root &ref;
  QQuickWindow &stage;
  bool portrait = false;
  QString currentView = QStringLiteral("login");
  QString currentPopup;
  bool is_loading = false;
  bool is_combo_details_visible = false;
  qreal screenWidthLandscape = 0, screenHeightLandscape = 0;
  qreal screenWidthPortrait = 0, screenHeightPortrait = 0;

  // Views and popups by id; the named operations below call these.
  void show_view(const QString &id);
  void hide_view(const QString &id);
  void show_popup(const QString &id);
  void hide_popup(const QString &id);

  Q_INVOKABLE void show_login() { show_view("login"); }
  Q_INVOKABLE void hide_login() { hide_view("login"); }
  Q_INVOKABLE void show_register() { show_view("register"); }
  Q_INVOKABLE void hide_register() { hide_view("register"); }
  Q_INVOKABLE void show_about() { show_view("about"); }
  Q_INVOKABLE void hide_about() { hide_view("about"); }
  Q_INVOKABLE void show_dashboard() { show_view("dashboard"); }
  Q_INVOKABLE void hide_dashboard() { hide_view("dashboard"); }
  Q_INVOKABLE void show_eula() { show_popup("eula"); }
  Q_INVOKABLE void hide_eula() { hide_popup("eula"); }
  Q_INVOKABLE void show_alert() { show_popup("alert"); }
  Q_INVOKABLE void hide_alert() { hide_popup("alert"); }

  void hide_logged_out();
  void hide_logged_in();
  void hide_popups();

  Q_INVOKABLE void show_loading();
  Q_INVOKABLE void hide_loading();

  void show_header();
  void show_header_portrait();
  void show_header_landscape();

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

  // --- field mirroring between the two layouts of each form (shell/field_mirroring.cpp) ---
  // Registers the copying handlers of every form, in their fixed order.
  void register_field_mirroring();
  // Each subscribes its form's copying handlers to both layouts' watched fields and lists.
  void add_login_listeners();
  void add_register_listeners();
  void add_verify_email_listeners();
  void add_reset_password_listeners();
  void add_reactivate_account_listeners();
  void add_certification_listeners();
  void add_personal_listeners();
  void add_medical_history_listeners();
  void add_send_to_cme_listeners();
  void add_send_to_mc_listeners();
  void add_qa_listeners();
  void add_find_cme_list_listeners();
  void add_security_questions_listeners();
  // The copying handlers: each copies the whole form from the layout of the orientation in
  // force to its twin (lists through the twin list object's set_selected).
  void login_input_change();
  void register_input_change();
  void register_cb_change();
  void verify_email_input_change();
  void reset_password_input_change();
  void reactivate_account_input_change();
  void certification_input_change();
  void personal_input_change();
  void personal_select_change();
  void medical_history_input_change();
  void send_to_cme_input_change();
  void send_to_mc_input_change();
  void qa_input_change();
  void qa_more_info_input_change();
  void find_cme_list_input_change();
  void find_cme_list_select_change();
  void security_questions_input_change();
  void security_questions_select_change();
  // --- end of field mirroring ---

private:
  cvn::Control layout(const QString &name) const;
  void show_screen(const cvn::ScreenDef &def);
  void hide_screen(const cvn::ScreenDef &def);
};
