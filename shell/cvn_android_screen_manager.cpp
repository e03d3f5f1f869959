#include "cvn_android_screen_manager.h"

#include "shell/cvn_combodetails.h"
#include "shell/cvn_mobile_menu.h"
#include "shell/screen_catalog.h"
#include "shell/screen_context.h"

#include <QEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>

using cvn::Control;
using cvn::ScreenDef;

cvn_android_screen_manager::cvn_android_screen_manager(cvn::ScreenContext &context)
    : ref(context), stage(context.stage()) {
  context.attach(*this);
  const qreal w = stage.width(), h = stage.height();
  screenWidthLandscape = screenHeightPortrait = std::max(w, h);
  screenHeightLandscape = screenWidthPortrait = std::min(w, h);
  portrait = w < h; // a square screen starts in landscape
  // One resize event, one re-show: the width and height signals would give two.
  stage.installEventFilter(this);
  register_field_mirroring();
  resize_all();
  set_view();
}

bool cvn_android_screen_manager::eventFilter(QObject *watched, QEvent *event) {
  if (watched == &stage && event->type() == QEvent::Resize) sizing_change();
  return QObject::eventFilter(watched, event);
}

const cvn::ScreenCatalog &cvn_android_screen_manager::catalog() const {
  return ref.catalog();
}

Control cvn_android_screen_manager::layout(const QString &name) const {
  return ref.instance(name);
}

Control cvn_android_screen_manager::landscape_layout(const ScreenDef &def) const {
  if (def.landscape_parent.isEmpty()) return layout(def.landscape);
  return layout(def.landscape_parent).child(def.landscape);
}

// ---- views and popups ----

void cvn_android_screen_manager::show_screen(const ScreenDef &def) {
  const QString &background =
      portrait || def.landscape_background.isEmpty() ? def.background : def.landscape_background;
  for (const QString &other : {def.background, def.landscape_background})
    if (other != background) layout(other).hide();
  layout(background).show();
  if (!portrait && !def.landscape_parent.isEmpty()) layout(def.landscape_parent).show();
  Control shown = portrait ? layout(def.portrait) : landscape_layout(def);
  Control twin = portrait ? landscape_layout(def) : layout(def.portrait);
  shown.show();
  twin.hide();
  layout(portrait ? def.portrait_pane : def.landscape_pane).show();
  layout(portrait ? def.landscape_pane : def.portrait_pane).hide();
}

void cvn_android_screen_manager::hide_screen(const ScreenDef &def) {
  landscape_layout(def).hide();
  for (const QString &name : {def.portrait, def.background, def.landscape_pane, def.portrait_pane})
    layout(name).hide();
}

void cvn_android_screen_manager::show_view(const QString &id) {
  show_view(id, /*opening=*/true);
}

void cvn_android_screen_manager::show_view(const QString &id, bool opening) {
  const ScreenDef *def = catalog().find_view(id);
  if (!def) return;
  if (opening && def->on_open) def->on_open();
  currentView = id;
  if (def->hides_both_groups) {
    hide_logged_out();
    hide_logged_in();
  } else if (def->group == cvn::ViewGroup::LoggedOut) {
    hide_logged_out();
  } else {
    hide_logged_in();
  }
  show_screen(*def);
  if (def->on_show) def->on_show(portrait);
}

void cvn_android_screen_manager::clear_keyboard_focus() {
  if (QQuickItem *focused = stage.activeFocusItem(); focused && focused != stage.contentItem())
    focused->setFocus(false);
  QGuiApplication::inputMethod()->hide();
}

void cvn_android_screen_manager::request_soft_keyboard() {
  QGuiApplication::inputMethod()->show();
}

void cvn_android_screen_manager::hide_view(const QString &id) {
  const ScreenDef *def = catalog().find_view(id);
  if (!def) return;
  hide_screen(*def);
  if (def->on_hide) def->on_hide();
}

void cvn_android_screen_manager::show_popup(const QString &id) {
  const ScreenDef *def = catalog().find_popup(id);
  if (!def) return;
  hide_popups();
  currentPopup = id;
  show_screen(*def);
  if (def->on_show) def->on_show(portrait);
}

void cvn_android_screen_manager::hide_popup(const QString &id) {
  const ScreenDef *def = catalog().find_popup(id);
  if (!def) return;
  hide_screen(*def);
  if (def->on_hide) def->on_hide();
  // Hiding a popup that is not the open one leaves the open one on record, so the next
  // re-show does not drop it.
  if (currentPopup == id) currentPopup.clear();
}

void cvn_android_screen_manager::hide_logged_out() {
  for (const ScreenDef &def : catalog().views())
    if (def.group == cvn::ViewGroup::LoggedOut) hide_view(def.id);
}

void cvn_android_screen_manager::hide_logged_in() {
  for (const ScreenDef &def : catalog().views())
    if (def.group == cvn::ViewGroup::LoggedIn) hide_view(def.id);
}

void cvn_android_screen_manager::hide_popups() {
  for (const ScreenDef &def : catalog().popups()) {
    hide_screen(def);
    if (def.on_hide) def.on_hide();
  }
  currentPopup.clear();
}

// ---- overlays ----

void cvn_android_screen_manager::centre(Control box) const {
  box.set_x(get_width() / 2 - box.width() / 2);
  box.set_y(get_height() / 2 - box.height() / 2);
}

void cvn_android_screen_manager::show_loading() {
  centre(layout(QStringLiteral("loading_mc")));
  is_loading = true;
  layout(QStringLiteral("loading_mc")).show();
  layout(QStringLiteral("loading_bg_mc")).show();
}

void cvn_android_screen_manager::hide_loading() {
  is_loading = false;
  layout(QStringLiteral("loading_mc")).hide();
  layout(QStringLiteral("loading_bg_mc")).hide();
}

void cvn_android_screen_manager::show_activity_alert() {
  centre(layout(QStringLiteral("activity_alert_mc")));
  layout(QStringLiteral("activity_alert_mc")).show();
  layout(QStringLiteral("activity_alert_bg_mc")).show();
}

void cvn_android_screen_manager::hide_activity_alert() {
  layout(QStringLiteral("activity_alert_mc")).hide();
  layout(QStringLiteral("activity_alert_bg_mc")).hide();
}

void cvn_android_screen_manager::show_combo_details() {
  is_combo_details_visible = true;
  layout(QStringLiteral("combo_details_bg_mc")).show();
  const QString close = QStringLiteral("combo_details_close_mc");
  const QString close_mobile = QStringLiteral("combo_details_close_mobile_mc");
  const QString pane = QStringLiteral("combo_details_scrollpane_sp");
  const QString pane_mobile = QStringLiteral("combo_details_scrollpane_mobile_sp");
  layout(portrait ? close_mobile : close).show();
  layout(portrait ? pane_mobile : pane).show();
  layout(portrait ? close : close_mobile).hide();
  layout(portrait ? pane : pane_mobile).hide();
}

void cvn_android_screen_manager::hide_combo_details() {
  for (const char *name :
       {"combo_details_bg_mc", "combo_details_close_mc", "combo_details_close_mobile_mc",
        "combo_details_scrollpane_sp", "combo_details_scrollpane_mobile_sp"})
    layout(QString::fromLatin1(name)).hide();
  is_combo_details_visible = false;
}

void cvn_android_screen_manager::show_notice() {
  is_notice_visible = true;
  Control shown =
      layout(portrait ? QStringLiteral("notice_mobile_mc") : QStringLiteral("notice_mc"));
  Control twin =
      layout(portrait ? QStringLiteral("notice_mc") : QStringLiteral("notice_mobile_mc"));
  // Just under the header, near the top of the screen; its height follows its text.
  shown.set_x(0);
  shown.set_y(get_header_height());
  shown.show();
  twin.hide();
}

void cvn_android_screen_manager::hide_notice() {
  is_notice_visible = false;
  layout(QStringLiteral("notice_mc")).hide();
  layout(QStringLiteral("notice_mobile_mc")).hide();
}

// ---- headers ----

void cvn_android_screen_manager::show_header() {
  portrait ? show_header_portrait() : show_header_landscape();
}

void cvn_android_screen_manager::show_header_portrait() {
  layout(QStringLiteral("header_portrait_mc")).show();
  layout(QStringLiteral("logo_mc")).hide();
  layout(QStringLiteral("floating_links_mc")).hide();
}

void cvn_android_screen_manager::show_header_landscape() {
  layout(QStringLiteral("header_portrait_mc")).hide();
  layout(QStringLiteral("logo_mc")).show();
  layout(QStringLiteral("floating_links_mc")).show();
}

qreal cvn_android_screen_manager::get_header_height_portrait() const {
  return layout(QStringLiteral("header_portrait_mc")).height();
}
qreal cvn_android_screen_manager::get_header_height_landscape() const {
  return layout(QStringLiteral("logo_mc")).height();
}
qreal cvn_android_screen_manager::get_header_height() const {
  return portrait ? get_header_height_portrait() : get_header_height_landscape();
}

// ---- the re-show ----

void cvn_android_screen_manager::sizing_change() {
  const qreal w = stage.width(), h = stage.height();
  if (std::max(w, h) != screenWidthLandscape || std::min(w, h) != screenHeightLandscape) {
    // Not a turn of the same screen but a screen of another size (a window resized by
    // hand, split screen, a fold): every layout is fitted again for it. A turn only swaps
    // which layout shows.
    screenWidthLandscape = screenHeightPortrait = std::max(w, h);
    screenHeightLandscape = screenWidthPortrait = std::min(w, h);
    resize_all();
    if (is_combo_details_visible) ref.combo_details().fit_rows();
  }
  portrait = w <= h; // a square surface counts as portrait
  set_view();
}

void cvn_android_screen_manager::set_view() {
  portrait ? portraitView() : landscapeView();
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
  // Showing the examiner list hides the logged-in views, which closes the change-location
  // popup; the popup that was open comes back all the same.
  const QString popup = currentPopup;
  show_header();
  ref.mobile_menu().hide_menu();
  is_loading ? show_loading() : hide_loading();
  show_view(currentView, /*opening=*/false);
  if (!popup.isEmpty()) show_popup(popup);
  is_combo_details_visible ? show_combo_details() : hide_combo_details();
  is_notice_visible ? show_notice() : hide_notice();
  emit current_view_updated();
}

// ---- fitting the layouts, once ----

cvn::ScreenBox cvn_android_screen_manager::screen_box(bool portrait_screen) const {
  return {portrait_screen ? screenWidthPortrait : screenWidthLandscape,
          portrait_screen ? screenHeightPortrait : screenHeightLandscape,
          get_header_height_landscape(), get_header_height_portrait()};
}

void cvn_android_screen_manager::resize_all() {
  fit_headers(); // every layout below a header is placed from its height
  for (const ScreenDef &def : catalog().views())
    fit_screen(def);
  for (const ScreenDef &def : catalog().popups())
    fit_screen(def);
  fit_overlays();
  fit_combo_details();
}

void cvn_android_screen_manager::fit_headers() {
  Control header = layout(QStringLiteral("header_portrait_mc"));
  header.scale_to_width(screenWidthPortrait);
  header.set_x(0);
  header.set_y(0);
  Control logo = layout(QStringLiteral("logo_mc"));
  logo.scale_to_width(screenWidthLandscape);
  logo.set_x(0);
  logo.set_y(0);
  fit_header_links();
  Control menu = layout(QStringLiteral("mobile_menu_mc"));
  menu.scale_to_width(screenWidthPortrait);
  menu.set_x(0);
  menu.set_y(0);
  // The menu's panel is as high as the portrait screen, its items scrolling inside it.
  if (QQuickItem *item = menu.item(); item && menu.scale() > 0)
    item->setProperty("visibleHeight", screenHeightPortrait / menu.scale());
}

void cvn_android_screen_manager::fit_header_links() {
  // The links lie over the logo bar and are scaled with it; in the bar's units each link
  // is as wide as the designed dashboard link and as high as the bar, or, where the bar is
  // drawn lower than a touch target, a target's height: the link's words stay centred on the
  // bar and the rest of its target reaches below it.
  Control links = layout(QStringLiteral("floating_links_mc"));
  Control logo = layout(QStringLiteral("logo_mc"));
  if (!links.exists() || !logo.exists()) return;
  const qreal s = logo.scale();
  links.set_scale(s);
  links.set_x(0);
  links.set_y(0);
  Control dashboard = links.child(QStringLiteral("dashboard_mc"));
  Control login = links.child(QStringLiteral("login_mc"));
  Control register_link = links.child(QStringLiteral("register_mc"));
  Control about = links.child(QStringLiteral("about_mc"));
  const qreal link_width = dashboard.design_width();
  constexpr qreal kTargetDp = 48;
  const qreal link_height =
      s > 0 ? std::max(logo.design_height(), kTargetDp / s) : logo.design_height();
  for (Control link : {dashboard, login, register_link, about}) {
    if (!link.exists()) continue;
    link.item()->setWidth(link_width);
    link.item()->setHeight(link_height);
    link.set_y(0);
  }
  const qreal right_edge = screenWidthLandscape / s;
  login.set_x(right_edge - link_width);
  dashboard.set_x(right_edge - link_width);
  register_link.set_x(right_edge - 2 * link_width);
  // The sign-out link keeps its designed size on screen whatever the bar's scale, so inside
  // the scaled links it is drawn at the inverse scale: just left of the dashboard link (its
  // designed place beside it) and centred on the bar's height.
  Control signout = links.child(QStringLiteral("signout_mc"));
  if (signout.exists() && s > 0) {
    signout.set_scale(1 / s);
    signout.set_x(dashboard.x() - signout.design_width() / s);
    signout.set_y((logo.design_height() - signout.design_height() / s) / 2);
  }
}

void cvn_android_screen_manager::fit_background(Control background, qreal top) const {
  // A square of the longer side covers the screen in either orientation.
  if (!background.exists()) return;
  const qreal side = std::max(screenWidthLandscape, screenHeightLandscape);
  background.item()->setSize(QSizeF(side, side));
  background.set_x(0);
  background.set_y(top);
}

void cvn_android_screen_manager::fit_screen(const ScreenDef &def) {
  const cvn::ScreenBox land = screen_box(false), port = screen_box(true);
  auto place = [](Control c, const cvn::Placement &p) {
    c.set_scale(p.scale);
    c.set_x(p.x);
    c.set_y(p.y);
  };
  auto fitted = [](Control c, const cvn::FitRule &rule, const cvn::ScreenBox &box) {
    return cvn::fit(rule, c.design_width(), c.design_height(), box);
  };
  // A panel inside another layout takes its size from that layout.
  Control landscape = landscape_layout(def);
  if (def.landscape_parent.isEmpty() && landscape.exists())
    place(landscape, fitted(landscape, def.landscape_fit, land));
  Control portrait_layout = layout(def.portrait);
  if (!def.portrait_placed_as.isEmpty()) {
    const Control like = layout(def.portrait_placed_as);
    portrait_layout.scale_to_width(like.width());
    portrait_layout.set_x(like.x());
    portrait_layout.set_y(like.y());
  } else if (portrait_layout.exists()) {
    place(portrait_layout, fitted(portrait_layout, def.portrait_fit, port));
  }
  // A pane starts its share of the layout's height below the layout's top edge and runs to
  // the bottom of the screen; twice the screen width puts its scroll bar beyond the edge.
  auto fit_pane = [](Control pane, const Control &above, qreal share, const cvn::ScreenBox &box) {
    if (!pane.exists()) return;
    const qreal top = above.y() + share * above.height();
    pane.set_scale(1);
    pane.set_x(0);
    pane.set_y(top);
    pane.item()->setSize(QSizeF(2 * box.W, box.H - top));
  };
  // A layout that asks for it learns how much of it the screen shows, in its own units,
  // so it can scroll what lies below the bottom edge or keep its actions above it.
  auto tell_visible_height = [](Control c, const cvn::ScreenBox &box) {
    QQuickItem *item = c.item();
    if (!item || !item->property("visibleHeight").isValid() || c.scale() <= 0) return;
    const qreal room = (box.H - c.y()) / c.scale();
    item->setProperty("visibleHeight", std::clamp<qreal>(room, 0, c.design_height()));
  };
  if (def.landscape_parent.isEmpty()) tell_visible_height(landscape, land);
  tell_visible_height(portrait_layout, port);
  fit_pane(layout(def.landscape_pane), landscape, def.landscape_pane_share, land);
  fit_pane(layout(def.portrait_pane), portrait_layout, def.portrait_pane_share, port);
  Control background = layout(def.background);
  if (def.background_is_portrait_screen && background.exists()) {
    background.item()->setSize(QSizeF(port.W, port.H));
    background.set_x(0);
    background.set_y(0);
  } else {
    fit_background(background, def.background_under_logo ? land.L : 0);
  }
}

void cvn_android_screen_manager::fit_overlays() {
  Control loading = layout(QStringLiteral("loading_mc"));
  loading.scale_to_width(0.3 * screenWidthPortrait);
  fit_background(layout(QStringLiteral("loading_bg_mc")), 0);
  // The session warning fits the orientation of this moment, with its aspect ratio kept;
  // it is centred each time it shows.
  Control warning = layout(QStringLiteral("activity_alert_mc"));
  if (portrait && warning.width() > 0.8 * screenWidthPortrait)
    warning.scale_to_width(0.8 * screenWidthPortrait);
  else if (!portrait && warning.height() > 0.8 * screenHeightLandscape)
    warning.scale_to_height(0.8 * screenHeightLandscape);
  // A square like every other background: one that only matched the screen of this moment
  // would leave part of the screen undimmed after a rotation.
  fit_background(layout(QStringLiteral("activity_alert_bg_mc")), 0);
  layout(QStringLiteral("notice_mc")).scale_to_width(screenWidthLandscape);
  layout(QStringLiteral("notice_mobile_mc")).scale_to_width(screenWidthPortrait);
}

void cvn_android_screen_manager::fit_combo_details() {
  fit_background(layout(QStringLiteral("combo_details_bg_mc")), 0);
  struct Side {
    const char *close, *pane;
    qreal W, H;
    qreal done_side, done_top, pane_top;
  };
  const qreal wp = screenWidthPortrait, hp = screenHeightPortrait;
  const qreal wl = screenWidthLandscape, hl = screenHeightLandscape;
  const Side sides[] = {
      {"combo_details_close_mobile_mc", "combo_details_scrollpane_mobile_sp", wp, hp, 0.15 * wp,
       0.02 * wp, 0.17 * wp},
      {"combo_details_close_mc", "combo_details_scrollpane_sp", wl, hl, 0.15 * hl, 0.02 * wl,
       0.17 * hl},
  };
  for (const Side &side : sides) {
    Control done = layout(QString::fromLatin1(side.close));
    done.scale_to_width(side.done_side);
    done.set_x(0.98 * side.W - side.done_side);
    done.set_y(side.done_top);
    Control pane = layout(QString::fromLatin1(side.pane));
    if (!pane.exists()) continue;
    pane.set_scale(1);
    pane.set_x(0);
    pane.set_y(side.pane_top);
    pane.item()->setSize(QSizeF(2 * side.W, side.H - side.pane_top));
  }
}
