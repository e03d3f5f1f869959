#include "us_states.h"

namespace cvn {

const QList<UsState> &us_states() {
  static const QList<UsState> table = {
      {QStringLiteral("Alabama"), QStringLiteral("AL")},
      {QStringLiteral("Alaska"), QStringLiteral("AK")},
      {QStringLiteral("Arizona"), QStringLiteral("AZ")},
      {QStringLiteral("Arkansas"), QStringLiteral("AR")},
      {QStringLiteral("California"), QStringLiteral("CA")},
      {QStringLiteral("Colorado"), QStringLiteral("CO")},
      {QStringLiteral("Connecticut"), QStringLiteral("CT")},
      {QStringLiteral("Delaware"), QStringLiteral("DE")},
      {QStringLiteral("District of Columbia"), QStringLiteral("DC")},
      {QStringLiteral("Florida"), QStringLiteral("FL")},
      {QStringLiteral("Georgia"), QStringLiteral("GA")},
      {QStringLiteral("Hawaii"), QStringLiteral("HI")},
      {QStringLiteral("Idaho"), QStringLiteral("ID")},
      {QStringLiteral("Illinois"), QStringLiteral("IL")},
      {QStringLiteral("Indiana"), QStringLiteral("IN")},
      {QStringLiteral("Iowa"), QStringLiteral("IA")},
      {QStringLiteral("Kansas"), QStringLiteral("KS")},
      {QStringLiteral("Kentucky"), QStringLiteral("KY")},
      {QStringLiteral("Louisiana"), QStringLiteral("LA")},
      {QStringLiteral("Maine"), QStringLiteral("ME")},
      {QStringLiteral("Maryland"), QStringLiteral("MD")},
      {QStringLiteral("Massachusetts"), QStringLiteral("MA")},
      {QStringLiteral("Michigan"), QStringLiteral("MI")},
      {QStringLiteral("Minnesota"), QStringLiteral("MN")},
      {QStringLiteral("Mississippi"), QStringLiteral("MS")},
      {QStringLiteral("Missouri"), QStringLiteral("MO")},
      {QStringLiteral("Montana"), QStringLiteral("MT")},
      {QStringLiteral("Nebraska"), QStringLiteral("NE")},
      {QStringLiteral("Nevada"), QStringLiteral("NV")},
      {QStringLiteral("New Hampshire"), QStringLiteral("NH")},
      {QStringLiteral("New Jersey"), QStringLiteral("NJ")},
      {QStringLiteral("New Mexico"), QStringLiteral("NM")},
      {QStringLiteral("New York"), QStringLiteral("NY")},
      {QStringLiteral("North Carolina"), QStringLiteral("NC")},
      {QStringLiteral("North Dakota"), QStringLiteral("ND")},
      {QStringLiteral("Ohio"), QStringLiteral("OH")},
      {QStringLiteral("Oklahoma"), QStringLiteral("OK")},
      {QStringLiteral("Oregon"), QStringLiteral("OR")},
      {QStringLiteral("Pennsylvania"), QStringLiteral("PA")},
      {QStringLiteral("Rhode Island"), QStringLiteral("RI")},
      {QStringLiteral("South Carolina"), QStringLiteral("SC")},
      {QStringLiteral("South Dakota"), QStringLiteral("SD")},
      {QStringLiteral("Tennessee"), QStringLiteral("TN")},
      {QStringLiteral("Texas"), QStringLiteral("TX")},
      {QStringLiteral("Utah"), QStringLiteral("UT")},
      {QStringLiteral("Vermont"), QStringLiteral("VT")},
      {QStringLiteral("Virginia"), QStringLiteral("VA")},
      {QStringLiteral("Washington"), QStringLiteral("WA")},
      {QStringLiteral("West Virginia"), QStringLiteral("WV")},
      {QStringLiteral("Wisconsin"), QStringLiteral("WI")},
      {QStringLiteral("Wyoming"), QStringLiteral("WY")},
  };
  return table;
}

QVariantList us_states_variant() {
  QVariantList rows;
  for (const UsState &s : us_states())
    rows << QVariantMap{{QStringLiteral("state_name"), s.state_name},
                        {QStringLiteral("state_code"), s.state_code}};
  return rows;
}

} // namespace cvn
