// Drives the examiner search: examiners near the device's position or near a city, in a
// list with their distance; a row's details; calls and driving directions.
#pragma once

#include "finder/examiner_list.h"
#include "finder/position_search.h"
#include "finder/tap_fields.h"
#include "net/client/reply_routes.h"
#include "shell/pending_replies.h"
#include "shell/screen_controller.h"

#include <memory>

class cvn_combo;

class cvn_find_cme : public cvn::ScreenController, public cvn::net::FindCmeReplies {
  Q_OBJECT
public:
  static const QString kLocationTitle, kLocationMessage;
  static const QString kNoPlaceTitle, kNoPlaceMessage;
  static const QString kNoListTitle, kNoListMessage;
  using Part = cvn::finder::ExaminerList::Part;

  explicit cvn_find_cme(cvn::ScreenContext &context);
  ~cvn_find_cme() override;

  // Opens the list and searches near where the device is now.
  void show() override;
  void hide() override;
  // The use-current-location control: the position again, the permission not asked again.
  void get_current_location();
  // The change-location popup's search: near the landscape panel's city and state.
  void search_city();
  // At logout: the search under way ends unheard, a late reply is dropped and the lists
  // are emptied, so the next driver neither sees the last one's place nor hears of it.
  void reset();

  // Reply handlers of the gateway.
  void handle_get_cme_list(const amf::Value &reply) override;
  void handle_get_lat_long(const amf::Value &reply) override;

  // The details popup of an examiner, and what the call and directions controls open.
  void show_details(const amf::Value &examiner);
  void call(const QString &phone);
  void directions(const QString &address);

  cvn::finder::ExaminerList &list(bool portrait) { return portrait ? *list_mobile_ : *list_; }
  // The details' call and directions controls: their number and address, and tap fields.
  struct DetailsControls {
    QString phone, address;
    cvn::finder::TapFields call, map;
  };
  const DetailsControls &details() const { return details_; }

  // The state lists of both change-location panels; the screen manager keeps them equal.
  cvn_combo *statebox, *stateboxMobile;
  int paging = 1;
  // The position of the last search, as text in its shortest decimal form.
  QString latitude, longitude;

protected:
  void register_buttons() override;

private:
  void declare_screens();
  void fill_state_lists();
  void ask_for_list(double lat, double lng);
  void location_failed();
  void fit_rows();

  std::unique_ptr<cvn::finder::PositionSearch> search_;
  std::unique_ptr<cvn::finder::ExaminerList> list_, list_mobile_;
  DetailsControls details_;
  QMetaObject::Connection fitting_;
  cvn::PendingReplies pending_;
  QString first_empty_text_; // the panes' text before any search
};
