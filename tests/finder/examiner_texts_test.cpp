// What the examiner search shows and opens for one examiner record: the distance text of
// every rounding case, the address and details texts, and the dialer's and maps page's
// addresses.
#include "finder/examiner_texts.h"

#include <gtest/gtest.h>
#include <limits>

namespace cvn::finder {
namespace {

// An examiner record with nothing but a distance, which may be a number, a text or null.
amf::Value with_distance(amf::Value distance) {
  amf::Object o;
  o.set("distance", std::move(distance));
  return amf::Value(std::move(o));
}

TEST(ExaminerTextsTest, TheDistanceIsRoundedToOneDecimalHalvesUpInItsShortestForm) {
  // 2.25 is an exact tie, so halves up gives 2.3 where rounding to even would give 2.2. The text
  // "4.449" must become 4.4: rounding first to 4.45 and then again would give 4.5. 12.04 loses its
  // ".0", and -0.04 becomes 0 with no minus sign. What is no number, not finite or absurdly large
  // gives an empty text instead of a wrong one.
  const struct {
    amf::Value distance;
    const char *shown;
  } cases[] = {
      {amf::Value(3.46), "3.5 MILES AWAY"},
      {amf::Value(12.04), "12 MILES AWAY"},
      {amf::Value(0.04), "0 MILES AWAY"},
      {amf::Value(0.05), "0.1 MILES AWAY"},
      {amf::Value(2.25), "2.3 MILES AWAY"},
      {amf::Value(9.96), "10 MILES AWAY"},
      {amf::Value(1234.56), "1234.6 MILES AWAY"},
      {amf::integer(7), "7 MILES AWAY"},
      {amf::Value(0.0), "0 MILES AWAY"},
      {amf::Value("4.449"), "4.4 MILES AWAY"},
      {amf::Value(" 18.75 "), "18.8 MILES AWAY"},
      {amf::Value(-0.04), "0 MILES AWAY"},
      {amf::Value("far"), ""},
      {amf::Value(amf::Null{}), ""},
      {amf::Value(1e300), ""},
      {amf::Value(std::numeric_limits<double>::quiet_NaN()), ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(distance_text(with_distance(c.distance)), c.shown);
  }
  EXPECT_EQ(distance_text(amf::Value(amf::Object{})), "") << "no distance at all";
}

// The zip is a number while the other fields are texts, and the office hours hold angle brackets,
// so both the conversion to text and the escaping are exercised.
amf::Value examiner(const char *address2) {
  amf::Object o;
  o.set("title", amf::Value("Dr. Ruiz & Partners"));
  o.set("address", amf::Value("88 Main St"));
  o.set("address2", amf::Value(address2));
  o.set("city", amf::Value("Joliet"));
  o.set("state", amf::Value("IL"));
  o.set("zip", amf::integer(60431));
  o.set("phone", amf::Value("815-555-0100 ext. 2"));
  o.set("office_hours", amf::Value("Sat <by appointment>"));
  return amf::Value(std::move(o));
}

TEST(ExaminerTextsTest, TheAddressTextsSkipAnEmptySecondLineAndShowTheServicesTextsAsTheyRead) {
  EXPECT_EQ(address_html(examiner("Suite B")), "88 Main St<br>Suite B<br>Joliet, IL 60431");
  EXPECT_EQ(address_html(examiner("")), "88 Main St<br>Joliet, IL 60431");
  // Only the record's own text is escaped; the `<br>` tags that the function adds stay markup.
  EXPECT_EQ(details_html(examiner("")), "88 Main St<br>Joliet, IL 60431<br>PH: 815-555-0100 ext. "
                                        "2<br>Office Hours: Sat &lt;by appointment&gt;<br>");
  EXPECT_EQ(directions_address(examiner("Suite B")), "88 Main St Suite B Joliet, IL 60431");
  // Unlike the HTML texts, this one keeps the separator of the empty second line, hence the two
  // blanks.
  EXPECT_EQ(directions_address(examiner("")), "88 Main St  Joliet, IL 60431");
  EXPECT_EQ(field_text(examiner(""), "zip"), "60431") << "a number shows as its digits";
}

TEST(ExaminerTextsTest, CallsDialTheNumberUnchangedAndDirectionsStartAtTheSearchPosition) {
  EXPECT_EQ(call_address("815-555-0100 ext. 2").toString(), "tel:815-555-0100 ext. 2");
  const QString address = directions_address(examiner("Suite #4"));
  // The host may come with or without a scheme or a closing slash; each form must give the same
  // page, with http raised to https and no doubled slash.
  for (const char *host : {"maps.example.org", "https://maps.example.org",
                           "http://maps.example.org/", "https://maps.example.org/"}) {
    SCOPED_TRACE(host);
    const QUrl page = directions_page(host, "41.525", "-88.0817", address);
    EXPECT_EQ(page.scheme(), "https") << "the page carries the driver's position";
    EXPECT_EQ(page.host(), "maps.example.org");
    EXPECT_EQ(page.path(QUrl::FullyDecoded),
              "/maps/dir/41.525,+-88.0817/88 Main St Suite #4 Joliet, IL 60431/");
    // An unencoded "#" in "Suite #4" would start a fragment and cut the rest of the address out of
    // the path.
    EXPECT_FALSE(page.hasFragment());
    EXPECT_FALSE(page.hasQuery());
  }
  // The slash must become %2F to stay inside one path segment, the question mark %3F so that no
  // query begins, and the percent sign %25 so that it is not read as the start of an escape.
  const QUrl odd = directions_page("maps.example.org", "1", "2", "A/B? 100% C");
  EXPECT_EQ(odd.toString(QUrl::FullyEncoded),
            "https://maps.example.org/maps/dir/1,+2/A%2FB%3F%20100%25%20C/");
}

} // namespace
} // namespace cvn::finder
