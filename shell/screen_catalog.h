// The views, popups and mirrored forms of the app, as the screens declare them while start-up
// makes their controllers. The screen manager, made last, works over what is declared here.
#pragma once

#include "shell/mirrored_form.h"
#include "shell/screen_table.h"

#include <deque>

namespace cvn {

class ScreenCatalog {
public:
  void add_view(ScreenDef def) { views_.push_back(std::move(def)); }
  void add_popup(ScreenDef def) { popups_.push_back(std::move(def)); }
  void add_form(MirroredForm form) { forms_.push_back(std::move(form)); }

  // In the order declared.
  const std::deque<ScreenDef> &views() const { return views_; }
  const std::deque<ScreenDef> &popups() const { return popups_; }
  const std::deque<MirroredForm> &forms() const { return forms_; }

  // Null for an id nobody declared.
  const ScreenDef *find_view(const QString &id) const { return find(views_, id); }
  const ScreenDef *find_popup(const QString &id) const { return find(popups_, id); }

private:
  static const ScreenDef *find(const std::deque<ScreenDef> &rows, const QString &id) {
    for (const ScreenDef &def : rows)
      if (def.id == id) return &def;
    return nullptr;
  }

  // Deques: what has been declared stays where it is while more is added.
  std::deque<ScreenDef> views_;
  std::deque<ScreenDef> popups_;
  std::deque<MirroredForm> forms_;
};

} // namespace cvn
