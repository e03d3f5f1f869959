#include "cvn_floating_links.h"

namespace {

// Each link, and the landscape and portrait layouts of the view it shows.
struct PageNames {
  const char *link, *landscape, *portrait;
};
constexpr PageNames kPages[] = {
    {"login_mc", "login_mc", "login_mobile_mc"},
    {"register_mc", "register_mc", "register_mobile_mc"},
    {"about_mc", "about_new_mc", "about_new_mobile_mc"},
    {"dashboard_mc", "dashboard_mc", "dashboard_mobile_mc"},
};

} // namespace

cvn_floating_links::cvn_floating_links(cvn::ScreenContext &context)
    : ScreenController(context, QStringLiteral("floating_links_mc"), QStringLiteral(""),
                       QStringLiteral("")) {
  context.attach(*this);
  // The links follow the screen manager by the layouts it shows and hides, so they know the
  // page on screen whatever showed it.
  for (const PageNames &names : kPages) {
    Page page{ref.child(QString::fromLatin1(names.link)),
              context.instance(QString::fromLatin1(names.landscape)),
              context.instance(QString::fromLatin1(names.portrait))};
    for (const cvn::Control &layout : {page.landscape, page.portrait})
      if (QQuickItem *item = layout.item())
        connect(item, &QQuickItem::visibleChanged, this, &cvn_floating_links::mark_current_page);
    pages_.push_back(page);
  }
  mark_current_page();
  register_buttons();
}

void cvn_floating_links::show_signed_in() {
  for (const char *name : {"about_mc", "login_mc", "register_mc"})
    ref.child(QString::fromLatin1(name)).hide();
  for (const char *name : {"signout_mc", "dashboard_mc"})
    ref.child(QString::fromLatin1(name)).show();
}

void cvn_floating_links::show_signed_out() {
  for (const char *name : {"about_mc", "login_mc", "register_mc"})
    ref.child(QString::fromLatin1(name)).show();
  for (const char *name : {"signout_mc", "dashboard_mc"})
    ref.child(QString::fromLatin1(name)).hide();
}

void cvn_floating_links::mark_current_page() {
  for (Page &page : pages_)
    page.link.set_look(page.landscape.visible() || page.portrait.visible() ? 2 : 1);
}
