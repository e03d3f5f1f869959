#include "cvn_android_screen_manager.h"

#include "app/app_root.h"
#include "app/global.h"

#include <QQuickWindow>
#include <algorithm>

using cvn::Control;
using cvn::ScreenDef;

cvn_android_screen_manager::cvn_android_screen_manager(app_root &root, QQuickWindow &surface)
    : ref(root), stage(surface) {
  const qreal w = stage.width(), h = stage.height();
  screenWidthLandscape = screenHeightPortrait = std::max(w, h);
  screenHeightLandscape = screenWidthPortrait = std::min(w, h);
  portrait = w < h; // a square screen starts in landscape
  connect(&stage, &QWindow::widthChanged, this, &cvn_android_screen_manager::sizing_change);
  connect(&stage, &QWindow::heightChanged, this, &cvn_android_screen_manager::sizing_change);
  register_field_mirroring();
  resize_all();
  set_view();
}

Control cvn_android_screen_manager::layout(const QString &name) const { return ref.instance(name); }

void cvn_android_screen_manager::show_screen(const ScreenDef &def) {
  layout(def.background).show();
  Control shown = layout(portrait ? def.portrait : def.landscape);
  Control twin = layout(portrait ? def.landscape : def.portrait);
  shown.show();
  twin.hide();
  layout(portrait ? def.portrait_pane : def.landscape_pane).show();
  layout(portrait ? def.landscape_pane : def.portrait_pane).hide();
}

void cvn_android_screen_manager::hide_screen(const ScreenDef &def) {
  for (const QString &name :
       {def.landscape, def.portrait, def.background, def.landscape_pane, def.portrait_pane})
    layout(name).hide();
}

void cvn_android_screen_manager::show_view(const QString &id) {
  const ScreenDef *def = cvn::find_view(id);
  if (!def) return;
  currentView = id;
  if (id == "login" || id == "dashboard") {
    hide_logged_out();
    hide_logged_in();
  } else if (def->group == cvn::ViewGroup::LoggedOut) {
    hide_logged_out();
  } else {
    hide_logged_in();
  }
  show_screen(*def);
}

void cvn_android_screen_manager::hide_view(const QString &id) {
  if (const ScreenDef *def = cvn::find_view(id)) hide_screen(*def);
}

void cvn_android_screen_manager::show_popup(const QString &id) {
  const ScreenDef *def = cvn::find_popup(id);
  if (!def) return;
  hide_popups();
  currentPopup = id;
  show_screen(*def);
}

void cvn_android_screen_manager::hide_popup(const QString &id) {
  if (const ScreenDef *def = cvn::find_popup(id)) hide_screen(*def);
  currentPopup.clear();
}

void cvn_android_screen_manager::hide_logged_out() {
  for (const ScreenDef &def : cvn::views())
    if (def.group == cvn::ViewGroup::LoggedOut) hide_screen(def);
}

void cvn_android_screen_manager::hide_logged_in() {
  for (const ScreenDef &def : cvn::views())
    if (def.group == cvn::ViewGroup::LoggedIn) hide_screen(def);
}

void cvn_android_screen_manager::hide_popups() {
  for (const ScreenDef &def : cvn::popups()) hide_screen(def);
  currentPopup.clear();
}

void cvn_android_screen_manager::show_loading() {
  Control box = layout("loading_mc");
  box.set_x(get_width() / 2 - box.width() / 2);
  box.set_y(get_height() / 2 - box.height() / 2);
  is_loading = true;
  box.show();
  layout("loading_bg_mc").show();
}

void cvn_android_screen_manager::hide_loading() {
  is_loading = false;
  layout("loading_mc").hide();
  layout("loading_bg_mc").hide();
}

void cvn_android_screen_manager::show_header() {
  portrait ? show_header_portrait() : show_header_landscape();
}

void cvn_android_screen_manager::show_header_portrait() {
  layout("header_portrait_mc").show();
  layout("logo_mc").hide();
  layout("floating_links_mc").hide();
}

void cvn_android_screen_manager::show_header_landscape() {
  layout("header_portrait_mc").hide();
  layout("logo_mc").show();
  layout("floating_links_mc").show();
}

void cvn_android_screen_manager::sizing_change() {
  set_view();
}

void cvn_android_screen_manager::set_view() {
  const bool now_portrait = stage.width() <= stage.height();
  now_portrait ? portraitView() : landscapeView();
}

void cvn_android_screen_manager::portraitView() {
  portrait = true;
  update_current_view();
}

void cvn_android_screen_manager::landscapeView() {
  portrait = false;
  update_current_view();
}

void cvn_android_screen_manager::update_current_view() {
  show_header();
  is_loading ? show_loading() : hide_loading();
  show_view(currentView);
  if (!currentPopup.isEmpty()) show_popup(currentPopup);
}

qreal cvn_android_screen_manager::get_header_height_portrait() const {
  return layout("header_portrait_mc").height();
}
qreal cvn_android_screen_manager::get_header_height_landscape() const {
  return layout("logo_mc").height();
}
qreal cvn_android_screen_manager::get_header_height() const {
  return portrait ? get_header_height_portrait() : get_header_height_landscape();
}

void cvn_android_screen_manager::resize_all() {
  // Headers first: every layout below them is placed from their heights.
  layout("header_portrait_mc").scale_to_width(screenWidthPortrait);
  layout("logo_mc").scale_to_width(screenWidthLandscape);
  layout("floating_links_mc").scale_to_height(get_header_height_landscape());
  layout("floating_links_mc").set_x(screenWidthLandscape - layout("floating_links_mc").width());
  const qreal side = std::max(screenWidthLandscape, screenHeightLandscape);
  auto fit = [&](const ScreenDef &def) {
    Control land = layout(def.landscape), port = layout(def.portrait);
    land.scale_to_width(screenWidthLandscape);
    const qreal room = screenHeightLandscape - get_header_height_landscape();
    if (land.height() > room) {
      land.scale_to_height(room);
      land.set_x((screenWidthLandscape - land.width()) / 2);
    } else {
      land.set_x(0);
    }
    land.set_y(get_header_height_landscape());
    port.scale_to_width(screenWidthPortrait);
    port.set_x(0);
    port.set_y(get_header_height_portrait());
    Control bg = layout(def.background);
    if (bg.item()) {
      bg.item()->setWidth(side);
      bg.item()->setHeight(side);
    }
  };
  for (const ScreenDef &def : cvn::views()) fit(def);
  for (const ScreenDef &def : cvn::popups()) fit(def);
  Control loading = layout("loading_mc");
  loading.scale_to_width(0.3 * screenWidthPortrait);
  if (Control bg = layout("loading_bg_mc"); bg.item()) {
    bg.item()->setWidth(side);
    bg.item()->setHeight(side);
  }
}
