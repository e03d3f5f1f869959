/*
 * Fills the about page, wires its controls and opens one learn-more panel at a time over it. A
 * table pairs each page panel with its learn-more panel and the texts of both, and binding, wiring
 * and hiding all walk that table. Opening starts with hide_panels and closing goes through it too,
 * so visibility, the page's enabled state and the two remembered names are reset in one place.
 * Changes go to both layouts, while the focus goes only to the layout of the current orientation.
 */
#include "cvn_about_new.h"

#include "guide_input.h"

#include "shell/content_view.h"
#include "shell/cvn_android_screen_manager.h"
#include "shell/screen_catalog.h"
#include "shell/touch_input.h"

namespace {

const QString kDim = QStringLiteral("popupbg_mc");

// Each panel of the page, the learn-more panel its learn-more control opens, and the texts
// of both.
struct AboutPanel {
  const char *page_panel, *learn_more, *page_texts, *learn_more_texts;
};
// A learn-more panel left out of this table would get no text or handlers, and hide_panels would
// not close it.
constexpr AboutPanel kPanels[] = {
    {"panel2_mc", "about_learn_more_mc", "about/panel2", "about/about"},
    {"panel3_mc", "medical_info_learn_more_mc", "about/panel3", "about/medical-info"},
    {"panel4_mc", "helpful_reminders_learn_more_mc", "about/panel4", "about/reminders"},
    {"panel5_mc", "website_learn_more_mc", "about/panel5", "about/website"},
    {"panel6_mc", "disclaimer_learn_more_mc", "about/panel6", "about/disclaimer"},
};

QString name(const char *n) {
  return QString::fromLatin1(n);
}

} // namespace

cvn_about_new::cvn_about_new(cvn::ScreenContext &context)
    : ScreenController(context, QStringLiteral("about_new_mc"),
                       QStringLiteral("about_new_mobile_mc"), QStringLiteral("about_new_bg_mc")) {
  cvn::ScreenDef view = cvn::view_row("about", "about_new_mc", "about_new_mobile_mc",
                                      "about_new_bg_mc", cvn::ViewGroup::LoggedOut);
  view.on_show = [this](bool) { hide_panels(); };
  context.catalog().add_view(std::move(view));
  const double scale = cvn::guidance::guide_text_scale(context.platform().text_scale);
  for (cvn::Control layout : {ref, mobileRef})
    if (layout.exists()) layout.item()->setProperty("textScale", scale);
  // A virtual call in a constructor reaches this class's version, so an override in a derived
  // class would not run here.
  register_buttons();
}

void cvn_about_new::bind_texts(const cvn::ContentTexts &texts) {
  for (cvn::Control layout : {ref, mobileRef}) {
    if (const cvn::ContentPage *hero = texts.panel(QStringLiteral("about/panel1"))) {
      const cvn::Control panel = layout.child(QStringLiteral("panel1_mc"));
      panel.child(QStringLiteral("heading_txt")).set_text(hero->heading);
      QStringList words;
      for (const cvn::ContentBlock &block : hero->blocks)
        if (block.kind == cvn::ContentBlock::Kind::Paragraph) words.append(block.text);
      panel.child(QStringLiteral("text_txt")).set_text(words.join(QLatin1Char(' ')));
    }
    for (const AboutPanel &p : kPanels) {
      if (const cvn::ContentPage *page = texts.panel(name(p.page_texts)))
        cvn::show_content(layout.at(name(p.page_panel) + "/text_mc"), *page, true);
      const cvn::Control panel = layout.child(name(p.learn_more));
      if (const cvn::ContentPage *page = texts.panel(name(p.learn_more_texts))) {
        panel.item()->setProperty("title", page->heading);
        cvn::show_content(panel.child(QStringLiteral("text_mc")), *page, false);
      }
      // Comes after show_content, so that the search for links runs on the panel with its text in
      // place.
      wire_links(panel);
    }
  }
}

void cvn_about_new::wire_links(const cvn::Control &panel) {
  cvn::TouchInput &touch = context_.touch();
  for (const cvn::Control &link :
       cvn::guidance::all_named(panel, QStringLiteral("content_link_mc"))) {
    // Read once and copied into the handler. "/help" is wired, while "help" and "//host/help" are
    // passed over, the last because two leading slashes name a host of their own.
    const QString target = link.item()->property("target").toString();
    // Only the website's own pages: the texts hold paths, and the host is the setting's.
    if (!target.startsWith(QLatin1Char('/')) || target.startsWith(QLatin1String("//"))) continue;
    cvn::guidance::on_activate(touch, link,
                               [this, target](bool) { context_.open_website_page(target); });
    touch.on_key_release(link, [this](int key) {
      if (key == Qt::Key_Escape) close_panel(true);
    });
  }
}

void cvn_about_new::register_buttons() {
  cvn::TouchInput &touch = context_.touch();
  for (cvn::Control layout : {ref, mobileRef}) {
    cvn::guidance::on_activate(touch, layout.at(QStringLiteral("panel1_mc/register_mc")),
                               [this](bool) { register_now_click(); });
    cvn::guidance::on_activate(touch, layout.at(QStringLiteral("panel5_mc/visit_website_mc")),
                               [this](bool) { visit_website_click(); });
    for (const AboutPanel &p : kPanels) {
      const QString path = name(p.page_panel) + QStringLiteral("/learn_more_mc");
      const QString learn_more = name(p.learn_more);
      // The opener is stored after show_panel, whose call to hide_panels clears it; stored before,
      // it would be lost. The strings are captured by copy because the loop's own are gone by the
      // time the control is used.
      cvn::guidance::on_activate(touch, layout.at(path), [this, learn_more, path](bool by_key) {
        show_panel(learn_more, by_key);
        if (by_key) opener_ = path;
      });
      const cvn::Control panel = layout.child(learn_more);
      cvn::guidance::on_activate(touch, panel.child(QStringLiteral("close_mc")),
                                 [this](bool by_key) { close_panel(by_key); });
      cvn::guidance::on_activate(touch, panel.child(QStringLiteral("register_button_mc")),
                                 [this](bool) { register_now_click(); });
      cvn::guidance::on_activate(touch, panel.child(QStringLiteral("signin_button_mc")),
                                 [this](bool) { signin_now_click(); });
      cvn::guidance::on_activate(touch, panel.child(QStringLiteral("visit_website_mc")),
                                 [this](bool) { visit_website_click(); });
      cvn::guidance::on_escape(touch, panel, [this] { close_panel(true); });
    }
  }
}

void cvn_about_new::show() {
  screens().show_about();
}

void cvn_about_new::hide() {
  screens().hide_about();
}

void cvn_about_new::hide_panels() {
  for (const AboutPanel &p : kPanels)
    set_both_visible(name(p.learn_more), false);
  set_both_visible(kDim, false);
  // Enabling or disabling the parent of panel1_mc reaches everything under it, as Qt Quick items
  // follow a disabled parent. The learn-more panels must therefore lie outside that parent, or
  // opening one would disable it too.
  for (cvn::Control layout : {ref, mobileRef})
    if (QQuickItem *page = layout.child(QStringLiteral("panel1_mc")).item())
      page->parentItem()->setEnabled(true);
  open_.clear();
  opener_.clear();
}

// Hiding first closes a panel already open, so asking for the reminders while the medical info is
// up leaves only the reminders. It also clears opener_, so a caller that wants the focus given
// back must set it afterwards.
void cvn_about_new::show_panel(const QString &panel, bool by_key) {
  hide_panels();
  set_both_visible(panel, true);
  set_both_visible(kDim, true);
  // The page stays under the dim: out of the Tab order while a panel is open.
  for (cvn::Control layout : {ref, mobileRef})
    if (QQuickItem *page = layout.child(QStringLiteral("panel1_mc")).item())
      page->parentItem()->setEnabled(false);
  open_ = panel;
  // The public show calls leave by_key false, so a panel opened through them does not take the
  // focus.
  if (by_key) now().child(panel).child(QStringLiteral("close_mc")).focus();
}

void cvn_about_new::close_panel(bool by_key) {
  // Copied first because hide_panels empties opener_.
  const QString opener = opener_;
  hide_panels();
  // The page is enabled again by now, which it must be to take the focus. The path is looked up in
  // the current layout, so after a turn of the device the matching control there gets it. A panel
  // opened without the keyboard has an empty opener, and the focus is not moved.
  if (by_key && !opener.isEmpty()) now().at(opener).focus();
}

void cvn_about_new::show_about_panel() {
  show_panel(QStringLiteral("about_learn_more_mc"));
}

void cvn_about_new::show_medical_info() {
  show_panel(QStringLiteral("medical_info_learn_more_mc"));
}

void cvn_about_new::show_reminders() {
  show_panel(QStringLiteral("helpful_reminders_learn_more_mc"));
}

void cvn_about_new::show_website() {
  show_panel(QStringLiteral("website_learn_more_mc"));
}

void cvn_about_new::show_disclaimer() {
  show_panel(QStringLiteral("disclaimer_learn_more_mc"));
}

void cvn_about_new::register_now_click() {
  screens().show_register();
}

void cvn_about_new::signin_now_click() {
  screens().show_login();
}

void cvn_about_new::visit_website_click() {
  // The settings hold the website as an https:// address (a page opened in the clear could
  // be altered on its way), and the site's home page is its root.
  context_.open_website_page(QStringLiteral("/"));
}

// Asked afresh on each call, so a turn of the device while a panel is open is followed.
cvn::Control cvn_about_new::now() const {
  return screens().is_portrait() ? mobileRef : ref;
}
