/*
 * Edits four free texts of the user record on a landscape and a portrait layout, and saves them in
 * one call. The kPages table drives loading, clearing, mirroring and page switching, so the texts
 * are handled alike throughout. save() puts up the loading cover and sends the texts;
 * handle_save_medical_history() takes the cover down, stores the reply in the user record and
 * shows the saved message. Only landscape has pages to switch; portrait instead moves its layout
 * for the soft keyboard.
 */
#include "cvn_medical_history.h"

#include "net/client/cvn_amfphp.h"
#include "shell/cvn_android_screen_manager.h"
#include "shell/cvn_loading.h"
#include "shell/keyboard_pan.h"
#include "shell/screen_catalog.h"
#include "shell/touch_input.h"

namespace {

// The four pages in order: the panel, its text field and the record field it holds.
struct Page {
  const char *panel;
  const char *field;
  const char *record;
};
constexpr Page kPages[] = {
    {"medications_mc", "medications_txt", "medications"},
    {"surgeries_mc", "surgeries_txt", "surgeries"},
    {"other_mc", "other_txt", "other_history"},
    {"treating_providers_mc", "treating_providers_txt", "treating_providers"},
};
const QString kSaved = QStringLiteral("medical_history_save_message_mc");

// The fields sit inside their panels, so they are reached by a path such as
// "medications_mc/medications_txt". The mirrored form is registered with the same paths that
// loading and saving use.
QString path_of(const Page &p) {
  return QString::fromLatin1(p.panel) + QLatin1Char('/') + QString::fromLatin1(p.field);
}

} // namespace

cvn_medical_history::cvn_medical_history(cvn::ScreenContext &context)
    : ScreenController(context, QStringLiteral("medical_history_mc"),
                       QStringLiteral("medical_history_mobile_mc"),
                       QStringLiteral("medical_history_bg_mc")) {
  cvn::ScreenDef view =
      cvn::view_row("medical-history", "medical_history_mc", "medical_history_mobile_mc",
                    "medical_history_bg_mc", cvn::ViewGroup::LoggedIn);
  view.background_under_logo = true;
  register_buttons();
  declare_pan();
  // Dereferences pan_, which is null until declare_pan() has run, so that call has to stay above
  // this line.
  view.on_show = saved_form_on_show(kSaved, *pan_, /*clear_focus_in_landscape=*/true);
  context.catalog().add_view(std::move(view));
  cvn::MirroredForm form;
  form.landscape = QStringLiteral("medical_history_mc");
  form.portrait = QStringLiteral("medical_history_mobile_mc");
  for (const Page &p : kPages)
    form.texts.push_back(path_of(p));
  context.catalog().add_form(std::move(form));
  set_both_visible(kSaved, false);
  goto_page();
}

// The soft keyboard would cover the lower texts; the upper ones bring the layout back.
void cvn_medical_history::declare_pan() {
  // The first function gives the resting position, just under the header, and the second the
  // raised one: on a portrait screen 1000 high the layout goes to -300. Both are functions, so the
  // sizes are read when they are called and not in the constructor.
  pan_ = new cvn::KeyboardPan(
      context_, mobileRef, [this] { return screens().get_header_height_portrait(); },
      [this] { return -0.3 * screens().get_portrait_height(); }, this);
  pan_->up_on_focus({QStringLiteral("other_txt"), QStringLiteral("treating_providers_txt")});
  pan_->down_on_focus({QStringLiteral("medications_txt"), QStringLiteral("surgeries_txt")});
  pan_->down_on_tap(
      {refBG, ref.child(QStringLiteral("bg_mc")), mobileRef.child(QStringLiteral("bg_mc")),
       mobileRef.child(QStringLiteral("covers_mc")), mobileRef.child(QStringLiteral("save_mc"))});
  pan_->down_on_page_tap(); // the blank parts of the portrait pane, between the pages
}

bool cvn_medical_history::is_panned() const {
  return pan_->is_panned();
}

void cvn_medical_history::register_buttons() {
  cvn::TouchInput &touch = context_.touch();
  // The page buttons are wired on the landscape layout alone. The page number is captured by
  // value, so each button keeps its own.
  for (int page = 1; page <= 4; ++page)
    touch.on_click(ref.child(QStringLiteral("button%1_mc").arg(page)), [this, page](const auto &) {
      paging = page;
      goto_page();
    });
  for (const cvn::Control &layout : {ref, mobileRef})
    touch.on_click(layout.child(QStringLiteral("save_mc")), [this](const auto &) { save(); });
}

void cvn_medical_history::show() {
  screens().show_medical_history();
}

void cvn_medical_history::hide() {
  screens().hide_medical_history();
}

void cvn_medical_history::goto_page() {
  // The constructor comes through here too, so the screen manager is asked for only if the context
  // has one.
  if (context_.has_screens()) screens().clear_keyboard_focus();
  // Pages count from 1 and the table from 0: paging 3 shows kPages[2], the "other_mc" panel. A
  // value outside 1 to 4 would hide all four.
  for (int k = 0; k < 4; ++k)
    ref.child(QString::fromLatin1(kPages[k].panel)).set_visible(k + 1 == paging);
}

void cvn_medical_history::load_data() {
  const cvn::UserRecord &record = context_.user_record();
  for (const Page &p : kPages) {
    const QString text = record.text(p.record);
    ref.at(path_of(p)).set_text(text);
    mobileRef.at(path_of(p)).set_text(text);
  }
}

void cvn_medical_history::reset() {
  for (const Page &p : kPages) {
    ref.at(path_of(p)).set_text({});
    mobileRef.at(path_of(p)).set_text({});
  }
  paging = 1;
  goto_page();
}

void cvn_medical_history::save() {
  // Reads the landscape copy whichever layout was used; this relies on the mirrored form that the
  // constructor registers.
  auto typed = [this](const Page &p) { return ref.at(path_of(p)).text(); };
  screens().clear_keyboard_focus();
  context_.loading().show();
  // The arguments go by position, so this depends on the order of kPages: medications, surgeries,
  // other history, treating providers. Reordering the table would send texts under the wrong
  // heading.
  context_.gateway().save_medical_history(typed(kPages[0]), typed(kPages[1]), typed(kPages[2]),
                                          typed(kPages[3]), context_.user_record().user_id());
  // In portrait the tap's own pan trigger then moves the layout back down.
}

void cvn_medical_history::handle_save_medical_history(const amf::Value &reply) {
  // Ends the loading cover that save() put up.
  context_.loading().hide();
  context_.user_record().replace_with_saved(reply);
  set_both_visible(kSaved, true);
}
