// What the examiner search shows and opens for one examiner record of get_cme_list: the
// address and details texts (formatted), the distance, and the addresses handed to the
// dialer and to the maps page.
#pragma once

#include "net/amf/amf_value.h"

#include <QString>
#include <QUrl>

namespace cvn::finder {

// A field of the record as text; empty when absent or neither text nor number.
QString field_text(const amf::Value &examiner, const char *name);

// address, a line break, address2 and a line break when it is not empty, then
// "city, state zip". The service's texts are shown as they read, never as markup.
QString address_html(const amf::Value &examiner);
// The address as above, a line break, "PH: " and the phone, a line break, "Office Hours: "
// and the office hours, a line break.
QString details_html(const amf::Value &examiner);
// address + " " + address2 + " " + city + ", " + state + " " + zip, blanks kept when
// address2 is empty.
QString directions_address(const amf::Value &examiner);
// The distance in miles rounded to one decimal, halves up, in its shortest form, then
// " MILES AWAY" ("3.5 MILES AWAY", "12 MILES AWAY"); empty when the record has no number.
QString distance_text(const amf::Value &examiner);

// "tel:" and the number, unchanged.
QUrl call_address(const QString &phone);
// https://<maps host>/maps/dir/<lat>,+<long>/<address>/ . The address goes in as it reads,
// blanks and commas included; only what would end the path ("/", "?", "#", "%") is
// escaped, so that the whole address reaches the maps page.
QUrl directions_page(const QString &maps_host, const QString &latitude, const QString &longitude,
                     const QString &address);

} // namespace cvn::finder
