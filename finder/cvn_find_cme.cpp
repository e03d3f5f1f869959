/*
 * Runs the examiner search from a position to a filled list. The position comes either from the
 * device, through search_, or from a typed city, through get_lat_long; both ways meet in
 * ask_for_list, whose reply fills the landscape and the portrait list alike. Taps on a row come
 * back through the row actions to show_details, call and directions. The loading cover goes up
 * when a search starts and comes down where it ends, in the list handler or one of the failure
 * branches. Both service calls share pending_, which is told of each call before it goes out and
 * asked before a reply is used.
 */
#include "cvn_find_cme.h"

#include "finder/examiner_texts.h"
#include "net/client/cvn_amfphp.h"
#include "platform/browser.h"
#include "shell/alerts.h"
#include "shell/cvn_android_screen_manager.h"
#include "shell/cvn_combo.h"
#include "shell/reply_fields.h"
#include "shell/screen_catalog.h"
#include "shell/touch_input.h"
#include "shell/us_states.h"

using cvn::Control;
using cvn::PointerInfo;
using cvn::finder::ExaminerList;

const QString cvn_find_cme::kLocationTitle = QStringLiteral("Error Finding Location");
const QString cvn_find_cme::kLocationMessage = QStringLiteral(
    "It appears that you have not given Corvane access to your current location. Please click "
    "the change location button and enter that information manually to continue");
// Shown when the reply to a city search has no readable latitude or longitude, which covers an
// unknown city and a malformed answer alike.
const QString cvn_find_cme::kNoPlaceTitle = QStringLiteral("Location Not Found");
const QString cvn_find_cme::kNoPlaceMessage =
    QStringLiteral("We could not find that city. Please check the city and the state, and try "
                   "again.");
const QString cvn_find_cme::kNoListTitle = QStringLiteral("Examiners Not Available");
const QString cvn_find_cme::kNoListMessage =
    QStringLiteral("The list of examiners could not be loaded just now. Please try again in a "
                   "little while.");

namespace {
const QString kPanel = QStringLiteral("location_panel_mc");
// Set on the panes only once a list has arrived; before that it would claim a result that no
// search has given.
const QString kListEmpty = QStringLiteral("No examiners were found near this place.");
} // namespace

cvn_find_cme::cvn_find_cme(cvn::ScreenContext &context)
    : ScreenController(context, QStringLiteral("find_cme_list_mc"),
                       QStringLiteral("find_cme_list_mobile_mc"),
                       QStringLiteral("find_cme_list_bg_mc")) {
  // The two combos must exist before declare_screens, which registers them as a pair in the form,
  // and before fill_state_lists, which loads them.
  const QString state = kPanel + QStringLiteral("/state_cb");
  statebox = new cvn_combo(
      context, context.instance(QStringLiteral("find_cme_list_change_location_mc")).at(state),
      this);
  stateboxMobile = new cvn_combo(
      context,
      context.instance(QStringLiteral("find_cme_list_change_location_mobile_mc")).at(state), this);
  declare_screens();
  fill_state_lists();
  // One set of actions serves both lists, so a row behaves the same in either layout.
  const cvn::finder::RowActions actions{
      [this](const amf::Value &examiner) { show_details(examiner); },
      [this](const QString &phone) { call(phone); },
      [this](const QString &address) { directions(address); }};
  list_ = std::make_unique<ExaminerList>(
      context, false, context.instance(QStringLiteral("find_cme_scrollpane_sp")), actions);
  list_mobile_ = std::make_unique<ExaminerList>(
      context, true, context.instance(QStringLiteral("find_cme_scrollpane_mobile_sp")), actions);
  // Read here, before a reply can overwrite the property, so that reset can put the pane's own
  // text back. The landscape pane's text stands for both.
  if (QQuickItem *pane = list_->pane().item())
    first_empty_text_ = pane->property("emptyText").toString();
  // A found position goes straight on to the list request, while a failure ends the search with
  // the location alert.
  search_ = std::make_unique<cvn::finder::PositionSearch>(
      context.platform().location_permission, context.platform().location,
      [this](const cvn::platform::Position &at) { ask_for_list(at.latitude, at.longitude); },
      [this] { location_failed(); });
  register_buttons();
}

cvn_find_cme::~cvn_find_cme() = default;

void cvn_find_cme::declare_screens() {
  cvn::ScreenCatalog &catalog = context_.catalog();
  cvn::ScreenDef list =
      cvn::view_row("find-cme-list", "find_cme_list_mc", "find_cme_list_mobile_mc",
                    "find_cme_list_bg_mc", cvn::ViewGroup::LoggedIn, cvn::fits::under_logo_left);
  list.background_under_logo = true;
  list.landscape_pane = QStringLiteral("find_cme_scrollpane_sp");
  list.portrait_pane = QStringLiteral("find_cme_scrollpane_mobile_sp");
  // The landscape bar holds the change-location button, a 48 dp target on a small phone.
  list.landscape_pane_share = 0.22;
  list.portrait_pane_share = 0.10;
  // Leaving the list closes the change-location popup over it for good.
  list.on_hide = [this] { screens().hide_find_cme_change_location(); };
  // The definition is moved into the catalog, so its fields have to be set above this line.
  catalog.add_view(std::move(list));
  cvn::ScreenDef change_location =
      cvn::popup_row("find-cme-change-location", "find_cme_list_change_location_mc",
                     "find_cme_list_change_location_mobile_mc", "find_cme_list_mobile_bg_mc",
                     cvn::fits::under_logo, cvn::fits::under_header);
  change_location.portrait_placed_as = QStringLiteral("find_cme_list_mobile_mc");
  change_location.background_under_logo = true; // the examiner list's second background
  catalog.add_popup(std::move(change_location));
  // Kept within the room under the logo bar: the popup stands just under it, so a height up
  // to the whole screen would put its lower part below the bottom edge.
  catalog.add_popup(cvn::popup_row(
      "find-cme-details", "find_cme_details_mc", "find_cme_details_mobile_mc",
      "find_cme_details_bg_mc",
      {0.95, cvn::FitRule::Limit::UnderLogo, 0, cvn::FitRule::Left::Zero, cvn::FitRule::Top::Logo},
      {0.95, cvn::FitRule::Limit::None, 0, cvn::FitRule::Left::Zero, cvn::FitRule::Top::Header}));
  catalog.add_form({.landscape = "find_cme_list_change_location_mc",
                    .portrait = "find_cme_list_change_location_mobile_mc",
                    .texts = {"location_panel_mc/city_txt"},
                    .lists = {{statebox, stateboxMobile}}});
}

void cvn_find_cme::fill_state_lists() {
  // The first row carries the value "0", which is also what is selected below; a search without a
  // chosen state therefore sends "0" rather than a state code.
  QList<cvn::ComboItem> rows{{QStringLiteral("Select a State"), QStringLiteral("0")}};
  for (const cvn::UsState &s : cvn::us_states())
    rows.append({s.state_name, s.state_code});
  for (cvn_combo *combo : {statebox, stateboxMobile}) {
    combo->load_data(rows);
    combo->set_title(QStringLiteral("State"));
    combo->set_selected(QStringLiteral("0"));
  }
}

void cvn_find_cme::register_buttons() {
  cvn::TouchInput &touch = context_.touch();
  auto on_tap = [&touch](const Control &control, std::function<void()> fn) {
    touch.on_click(control, [fn = std::move(fn)](const PointerInfo &) { fn(); });
  };
  for (const Control &layout : {ref, mobileRef})
    on_tap(layout.child(QStringLiteral("change_location_mc")),
           [this] { screens().show_find_cme_change_location(); });
  for (const char *name :
       {"find_cme_list_change_location_mc", "find_cme_list_change_location_mobile_mc"}) {
    // Both layouts' panels get the same handlers. Closing goes back by showing the list screen,
    // while saving leaves the popup open until a list arrives, so a city that was not found can be
    // corrected in place.
    const Control panel = context_.instance(QString::fromLatin1(name)).child(kPanel);
    on_tap(panel.child(QStringLiteral("close_mc")), [this] { screens().show_find_cme_list(); });
    on_tap(panel.child(QStringLiteral("save_mc")), [this] { search_city(); });
    on_tap(panel.child(QStringLiteral("get_current_location_mc")),
           [this] { get_current_location(); });
  }
  for (const char *name : {"find_cme_details_mc", "find_cme_details_mobile_mc"}) {
    const Control popup = context_.instance(QString::fromLatin1(name));
    on_tap(popup.child(QStringLiteral("close_mc")), [this] { screens().hide_find_cme_details(); });
    const Control call_control = popup.child(QStringLiteral("call_mc"));
    const Control map_control = popup.child(QStringLiteral("map_mc"));
    // The press is recorded first and the click acts only if the tap fields accept it. Both
    // layouts feed the same pair of fields, and the phone and address are read at the time of the
    // tap, so one registration serves whichever examiner is shown.
    touch.on_press(call_control, [this](const PointerInfo &at) { details_.call.press(at); });
    touch.on_click(call_control, [this](const PointerInfo &at) {
      if (details_.call.click(at)) call(details_.phone);
    });
    touch.on_press(map_control, [this](const PointerInfo &at) { details_.map.press(at); });
    touch.on_click(map_control, [this](const PointerInfo &at) {
      if (details_.map.click(at)) directions(details_.address);
    });
  }
}

// --- searching ---

void cvn_find_cme::show() {
  // The cover stays up across the whole search, position and list request included; each way the
  // search can end has to take it down.
  screens().show_loading();
  screens().show_find_cme_list();
  search_->start();
}

void cvn_find_cme::hide() {
  screens().hide_find_cme_list();
}

void cvn_find_cme::get_current_location() {
  screens().show_loading();
  search_->take_current_position();
}

void cvn_find_cme::location_failed() {
  screens().hide_loading();
  context_.alert_box().showalert(kLocationTitle, kLocationMessage);
}

void cvn_find_cme::search_city() {
  screens().show_loading();
  // The landscape panel's, which the mirroring keeps equal to the portrait one. Sent as
  // they are: an empty city, or "0" for no state, is the service's to answer.
  const Control panel =
      context_.instance(QStringLiteral("find_cme_list_change_location_mc")).child(kPanel);
  // Noted before the call goes out, so that even an immediate reply is accepted by take().
  pending_.sent();
  context_.gateway().get_lat_long(panel.child(QStringLiteral("city_txt")).text(),
                                  statebox->selected_value());
}

void cvn_find_cme::handle_get_lat_long(const amf::Value &reply) {
  // A refused reply must change nothing, not even the loading cover, which by then may belong to a
  // newer search.
  if (!pending_.take()) return;
  const std::optional<double> lat = cvn::number_in(reply.member("lat"));
  const std::optional<double> lng = cvn::number_in(reply.member("long"));
  if (!lat || !lng) {
    // No place of that name (or no answer that reads as one): the driver may try again.
    screens().hide_loading();
    context_.alert_box().showalert(kNoPlaceTitle, kNoPlaceMessage);
    return;
  }
  // The same search goes on with its second call, so the loading cover is left up here.
  ask_for_list(*lat, *lng);
}

void cvn_find_cme::ask_for_list(double lat, double lng) {
  // The text form is kept for directions, which needs the place of the search long after the call;
  // the service gets the numbers themselves.
  latitude = cvn::shortest_text(lat);
  longitude = cvn::shortest_text(lng);
  pending_.sent();
  context_.gateway().get_cme_list(lat, lng, paging);
}

void cvn_find_cme::handle_get_cme_list(const amf::Value &reply) {
  if (!pending_.take()) return;
  // An empty array still counts as a list: it gets past the check below, clears the rows and
  // leaves the pane with its "no examiners" text. Only a reply of another type is a failure.
  const amf::Array *examiners = reply.get<amf::Array>();
  if (!examiners) {
    // Not a list: the list keeps what it showed, and the driver hears why nothing came.
    screens().hide_loading();
    context_.alert_box().showalert(kNoListTitle, kNoListMessage);
    return;
  }
  for (ExaminerList *list : {list_.get(), list_mobile_.get()}) {
    if (QQuickItem *pane = list->pane().item()) pane->setProperty("emptyText", kListEmpty);
    list->build(examiners->dense);
  }
  // build lays the rows out at the width the list was last given, so the present screen widths are
  // applied once the rows exist.
  fit_rows();
  // The connection tests false until it is made, so it is made once; without the check each
  // further search would add another call of fit_rows per screen update.
  if (!fitting_) {
    // The rows follow the screen when it changes size (a window resized, a fold); a turn
    // changes neither width.
    fitting_ = connect(&screens(), &cvn_android_screen_manager::current_view_updated, this,
                       &cvn_find_cme::fit_rows);
  }
  screens().hide_find_cme_change_location();
  screens().hide_loading();
}

// The position search is cancelled and pending_ cleared before the lists are emptied, so that
// neither a late position nor a late reply can fill them again.
void cvn_find_cme::reset() {
  search_->cancel();
  pending_.reset();
  latitude.clear();
  longitude.clear();
  for (ExaminerList *list : {list_.get(), list_mobile_.get()}) {
    // The text from before any search comes back, since an emptied list would otherwise tell the
    // next driver that nothing was found.
    if (QQuickItem *pane = list->pane().item()) pane->setProperty("emptyText", first_empty_text_);
    list->build({});
  }
}

// Each list follows the width of its own orientation, including the one not on screen, so it is
// already laid out when the device turns.
void cvn_find_cme::fit_rows() {
  list_->lay_out(screens().get_landscape_width());
  list_mobile_->lay_out(screens().get_portrait_width());
}

// --- details, calls and directions ---

void cvn_find_cme::show_details(const amf::Value &examiner) {
  details_.phone = cvn::finder::field_text(examiner, "phone");
  details_.address = cvn::finder::directions_address(examiner);
  // Fresh tap fields, so that a press made on the previous examiner's details cannot pair with a
  // click on this one's.
  details_.call = details_.map = {};
  for (const char *name : {"find_cme_details_mc", "find_cme_details_mobile_mc"}) {
    // Both layouts are filled, so turning the device with the popup open shows the same examiner.
    Control popup = context_.instance(QString::fromLatin1(name));
    popup.child(QStringLiteral("title_txt")).set_text(cvn::finder::field_text(examiner, "title"));
    popup.child(QStringLiteral("details_txt")).set_html(cvn::finder::details_html(examiner));
    popup.set_data_state(cvn::DataState::Ready);
  }
  screens().show_find_cme_details();
}

void cvn_find_cme::call(const QString &phone) {
  // Without a platform browser the tap does nothing.
  if (auto *browser = context_.platform().browser) browser->open(cvn::finder::call_address(phone));
}

void cvn_find_cme::directions(const QString &address) {
  // The page gets the coordinates of the last search along with the examiner's address; after a
  // reset both coordinates are empty until the next search.
  if (auto *browser = context_.platform().browser)
    browser->open(
        cvn::finder::directions_page(context_.settings().maps_host, latitude, longitude, address));
}
