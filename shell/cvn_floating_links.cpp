/*
 * Keeps the header links in step with the page on screen and with the sign-in state. The
 * constructor pairs page links with the layouts of their views and listens to the visibility of
 * those layouts, so a change re-marks the whole set. Signing in or out changes only which links
 * can be seen. Taps go to the screen manager, or to the callback for sign-out.
 */
#include "cvn_floating_links.h"

#include "shell/cvn_android_screen_manager.h"
#include "shell/touch_input.h"

#include <utility>

namespace {

// Each link, and the landscape and portrait layouts of the view it shows.
struct PageNames {
  // Sign-out has no row, since it leads to no page that could be marked as current.
  const char *link, *landscape, *portrait;
};
constexpr PageNames kPages[] = {
    {"login_mc", "login_mc", "login_mobile_mc"},
    {"register_mc", "register_mc", "register_mobile_mc"},
    {"about_mc", "about_new_mc", "about_new_mobile_mc"},
    {"dashboard_mc", "dashboard_mc", "dashboard_mobile_mc"},
};

} // namespace

cvn_floating_links::cvn_floating_links(cvn::ScreenContext &context, std::function<void()> sign_out)
    : ScreenController(context, QStringLiteral("floating_links_mc"), QStringLiteral(""),
                       QStringLiteral("")),
      sign_out_(std::move(sign_out)) {
  context.attach(*this);
  // The links follow the screen manager by the layouts it shows and hides, so they know the
  // page on screen whatever showed it.
  for (const PageNames &names : kPages) {
    Page page{ref.child(QString::fromLatin1(names.link)),
              context.instance(QString::fromLatin1(names.landscape)),
              context.instance(QString::fromLatin1(names.portrait))};
    // Either orientation's layout may be the visible one, so both are watched; a layout without an
    // item is skipped.
    for (const cvn::Control &layout : {page.landscape, page.portrait})
      if (QQuickItem *item = layout.item())
        connect(item, &QQuickItem::visibleChanged, this, &cvn_floating_links::mark_current_page);
    pages_.push_back(page);
  }
  // The signal reports changes only, so the starting state is marked by hand once `pages_` is
  // full.
  mark_current_page();
  register_buttons();
}

void cvn_floating_links::register_buttons() {
  using Handler = void (cvn_floating_links::*)();
  const std::pair<const char *, Handler> links[] = {
      {"login_mc", &cvn_floating_links::login_click},
      {"register_mc", &cvn_floating_links::register_click},
      {"about_mc", &cvn_floating_links::about_click},
      {"dashboard_mc", &cvn_floating_links::dashboard_click},
      {"signout_mc", &cvn_floating_links::signout_click},
  };
  // A structured binding can't be captured by name in C++17, hence the init capture, which copies
  // the pointer.
  for (const auto &[name, handler] : links)
    context_.touch().on_click(
        ref.child(QString::fromLatin1(name)),
        [this, handler = handler](const cvn::PointerInfo &) { (this->*handler)(); });
}

void cvn_floating_links::show_signed_in() {
  hide_about();
  hide_login();
  hide_register();
  show_signout();
  // This is the link's own show_dashboard(): it reveals the link and opens no page.
  show_dashboard();
}

void cvn_floating_links::show_signed_out() {
  show_about();
  show_login();
  show_register();
  hide_signout();
  hide_dashboard();
}

void cvn_floating_links::set_link_visible(const char *link, bool shown) {
  ref.child(QString::fromLatin1(link)).set_visible(shown);
}

void cvn_floating_links::login_click() {
  screens().show_login();
}

void cvn_floating_links::register_click() {
  screens().show_register();
}

void cvn_floating_links::about_click() {
  screens().show_about();
}

void cvn_floating_links::dashboard_click() {
  screens().show_dashboard();
}

void cvn_floating_links::signout_click() {
  // Calling an empty std::function would throw, so without a callback the tap does nothing.
  if (sign_out_) sign_out_();
}

void cvn_floating_links::mark_current_page() {
  for (Page &page : pages_)
    page.link.set_look(page.landscape.visible() || page.portrait.visible() ? 2 : 1);
}
