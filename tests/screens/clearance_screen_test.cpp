// The clearance letters against the fake gateway and the fake store: the list a reply
// makes, the tap rule, the member, buyer and website branches, and what the store reports
// after a purchase, checked against the store public key.
#include "exam/cvn_pass_qa_new.h"
#include "letters/cvn_clearance.h"
#include "tests/screens/signed_in_fixture.h"
#include "tests/support/test_store.h"

#include <QQuickItem>
#include <gtest/gtest.h>

namespace cvn::testing {
namespace {

using platform::TransactionState;
using Orientation = cvn_clearance::Orientation;
using BillingOption = DriverOptions::Billing;

// The fixture hands this store's public key to the app at boot, so a purchase has to be made by
// this same object for its signature to hold.
const TestStore &store() {
  static const TestStore s; // one key pair for the binary: making one takes a while
  return s;
}

// The product id comes in as a value, not a number, because the tests send it both as an integer
// and as text.
amf::Value letter(amf::Value product_id, const char *title) {
  amf::Object o;
  o.set("product_id", std::move(product_id));
  o.set("title", amf::Value(title));
  o.set("model_number", amf::Value("CL-1"));
  return amf::Value(std::move(o));
}
amf::Value reply_with(std::vector<amf::Value> letters) {
  amf::Object o;
  o.set("letters", amf::Value(amf::Array{std::move(letters), {}}));
  return amf::Value(std::move(o));
}
// The first row is a letter the app sells, which the purchase tests rely on when they tap it. The
// ids mix number and text, 33 has no store product, and the first title is long enough to wrap in
// portrait.
const amf::Value kThreeLetters = reply_with(
    {letter(amf::integer(25), "Sleep apnea clearance letter for a driver treated with CPAP"),
     letter(amf::Value("55"), "Brain bleed"), letter(amf::integer(33), "Seizure history")});

// The e-mail is the address that the tests expect in letters_sent(). The member flag is left to
// the caller, since its type matters as much as its value.
amf::Object driver_record(amf::Value is_plus_member) {
  amf::Object o = verified_record();
  o.set("user_email", amf::Value("pat@example.com"));
  o.set("is_plus_member", std::move(is_plus_member));
  return o;
}

// A test usually signs in, opens a list with a reply, and taps the first row. The store's answer
// is a separate step: the test raises it through billing(), so it can check what happens before
// the report, or raise one with no tap at all.
class ClearanceTest : public SignedInFixture {
protected:
  void SetUp() override { boot_with(BillingOption::working); }
  // The key and the kind of billing must be in the options before boot, because the app sets the
  // store up while it starts. A test that needs other billing calls this again and goes on with
  // the newly booted app.
  void boot_with(BillingOption billing, QSize surface = TestDriver::kPhonePortrait) {
    DriverOptions options = fixture_options(surface);
    options.fake_images = false;
    options.settings.store_public_key = store().public_key();
    options.billing = billing;
    boot(options);
  }
  cvn_clearance *clearance() const { return driver->controller<cvn_clearance>(); }
  platform::FakeBilling &billing() { return driver->billing(); }
  // Asks for the letters of category 4 and answers with `reply`.
  void open(const amf::Value &reply) {
    clearance()->show_clearance_letters(4);
    // Checked while the call is still unanswered; after the reply below the indicator is expected
    // to be gone.
    EXPECT_TRUE(screens().is_loading);
    // The call just made is the last one sent, so its index is the size less one. That keeps the
    // reply on the right call when a test opens several lists.
    const std::size_t call = fake->sent().size() - 1;
    fake->reply_to(call, net::FakeRemoting::Answer::result(reply));
    driver->settle();
  }
  QString layout() const { return portrait() ? "clearance_mobile_mc" : "clearance_mc"; }
  // Follows the current orientation, so a path built from it leads to the pane on show.
  QString pane() const {
    return portrait() ? "clearance_scrollpane_mobile_sp" : "clearance_scrollpane_sp";
  }
  // The first row's button, in the orientation in force.
  bool tap_first(qint64 hold_ms = 50) {
    // The default hold of 50 ms counts as a quick tap; a test of the tap limit passes its own
    // time.
    return driver->tap(pane() + (portrait() ? "/clearance_item_mobile_mc" : "/clearance_item_mc") +
                           "/add_to_account_mc",
                       hold_ms);
  }
  // Gives an empty string when neither alert is visible, so a test can state that no alert is up.
  // The text field alone could not tell a hidden alert from a shown one.
  QString alert_title() const {
    return visible("alert_mobile_mc") || visible("alert_mc")
               ? driver->text(portrait() ? "alert_mobile_mc/alerttitle_txt"
                                         : "alert_mc/alerttitle_txt")
               : QString();
  }
  // Does not look at visibility, so the tests check alert_title() first.
  QString alert_text() const {
    return driver->text(portrait() ? "alert_mobile_mc/alert_txt" : "alert_mc/alert_txt");
  }
  // Every send_clearance_letter call: (e-mail, store product id).
  std::vector<std::pair<std::string, std::string>> letters_sent() const {
    // Collects the calls in the order they were sent, from the start of the current boot. The list
    // grows over a test: a later step that must send nothing is checked by the size staying the
    // same.
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto &call : fake->sent())
      if (call.operation == "send_clearance_letter") {
        const auto args = call.own_arguments();
        out.emplace_back(*args.at(0).get<std::string>(), *args.at(1).get<std::string>());
      }
    return out;
  }
  // Takes the orientation as an argument, unlike pane(), so the list that is not on show can be
  // checked as well.
  QQuickItem *pane_item(Orientation o) const {
    return driver
        ->control(o == Orientation::Portrait ? "clearance_scrollpane_mobile_sp"
                                             : "clearance_scrollpane_sp")
        .item();
  }
};

// One reply has to fill the landscape and the portrait list alike, although only the portrait one
// is on show here. A rotation then needs no second request.
TEST_F(ClearanceTest, AReplyFillsBothListsInOrderAndOpensThePopupAtTheTop) {
  sign_in(driver_record(amf::Value("0")));
  open(kThreeLetters);
  const auto *asked = fake->last("get_clearance_letters");
  ASSERT_TRUE(asked);
  EXPECT_EQ(*asked->own_arguments().at(0).get<std::int32_t>(), 4);
  EXPECT_EQ(asked->app_type(), "cvn-iphone");
  EXPECT_FALSE(screens().is_loading);
  EXPECT_EQ(screens().currentPopup, "clearance");
  EXPECT_TRUE(visible("clearance_mobile_mc"));
  EXPECT_TRUE(visible("clearance_scrollpane_mobile_sp"));

  for (Orientation o : {Orientation::Landscape, Orientation::Portrait}) {
    SCOPED_TRACE(o == Orientation::Portrait ? "portrait" : "landscape");
    const auto &rows = clearance()->rows(o);
    ASSERT_EQ(rows.size(), 3u);
    const qreal width = o == Orientation::Portrait ? screens().get_portrait_width()
                                                   : screens().get_landscape_width();
    // Follows the expected top of each row: 0 for the first, then the previous top plus that row's
    // height and one gap. After three rows it holds three heights and three gaps, which is the
    // content height expected below.
    qreal y = 0;
    for (const auto &row : rows) {
      EXPECT_EQ(row.item.child("letter_title_txt").text(), row.product_title);
      EXPECT_EQ(row.item.child("add_to_account_mc").look(), 1) << "a buyer's look";
      // Zero means that no press is being timed on this row.
      EXPECT_EQ(row.timer_start, 0);
      EXPECT_DOUBLE_EQ(row.item.x(), cvn_clearance::kRowLeft);
      EXPECT_DOUBLE_EQ(row.item.y(), y);
      EXPECT_NEAR(row.item.width(), width, 0.01);
      y += row.item.height() + cvn_clearance::kRowGap;
    }
    EXPECT_EQ(rows[1].product_title, "Brain bleed");
    // The id stays the text the reply carried; it is not turned into the number 55.
    EXPECT_EQ(rows[1].product_id, amf::Value("55"));
    EXPECT_EQ(rows[2].model_number, amf::Value("CL-1"));
    if (o == Orientation::Portrait) {
      EXPECT_GT(rows[0].item.height(), rows[1].item.height()) << "the long title wraps";
    }
    EXPECT_DOUBLE_EQ(pane_item(o)->property("contentHeight").toReal(), y)
        << "scrolls to the end of the last gap";
    EXPECT_EQ(Control(pane_item(o)).data_state(), DataState::Ready);
  }

  // The next reply replaces the list, and the pane starts at the top again.
  pane_item(Orientation::Portrait)->setProperty("contentY", 40);
  // The pane was moved down by 40 just before this, so a position of 0 afterwards must come from
  // the new reply.
  open(reply_with({letter(amf::integer(11), "Diabetes")}));
  ASSERT_EQ(clearance()->rows(Orientation::Portrait).size(), 1u);
  EXPECT_EQ(
      driver->text("clearance_scrollpane_mobile_sp/clearance_item_mobile_mc/letter_title_txt"),
      "Diabetes");
  int shown = 0;
  // The rows are children of the pane's content item, not of the pane itself. Only visible ones
  // are counted, so a hidden row left from the earlier list would not fail the test, but a visible
  // one would.
  for (QQuickItem *child : pane_item(Orientation::Portrait)
                               ->property("contentItem")
                               .value<QQuickItem *>()
                               ->childItems())
    shown += child->objectName() == "clearance_item_mobile_mc" && child->isVisible();
  EXPECT_EQ(shown, 1) << "no row of the earlier list shows";
  EXPECT_DOUBLE_EQ(pane_item(Orientation::Portrait)->property("contentY").toReal(), 0);

  ASSERT_TRUE(driver->tap("clearance_mobile_mc/close_mc")) << error();
  EXPECT_FALSE(visible("clearance_mobile_mc"));
  EXPECT_TRUE(screens().currentPopup.isEmpty());
}

// An empty array is a proper answer and gets its own sentence; a missing or mistyped list counts
// as a failed load. Either way the popup opens, with no rows and both panes in the empty state.
TEST_F(ClearanceTest, AReplyWithNoLettersOpensThePopupWithASentence) {
  sign_in();
  amf::Object not_a_list;
  not_a_list.set("letters", amf::Value("none"));
  const struct {
    const char *what;
    amf::Value reply;
    const char *says;
  } cases[] = {
      {"an empty list", reply_with({}), "There are no clearance letters for this condition"},
      {"no list at all", amf::Value(amf::Object{}), "could not be loaded"},
      {"a list that is not an array", amf::Value(not_a_list), "could not be loaded"},
      {"not even an object", amf::Value("error"), "could not be loaded"},
  };
  for (const auto &c : cases) {
    // The first on a list never filled, the others after a full list.
    SCOPED_TRACE(c.what);
    open(c.reply);
    EXPECT_TRUE(visible("clearance_mobile_mc"));
    EXPECT_FALSE(screens().is_loading);
    EXPECT_TRUE(clearance()->rows(Orientation::Portrait).empty());
    EXPECT_TRUE(clearance()->rows(Orientation::Landscape).empty());
    EXPECT_FALSE(visible("clearance_scrollpane_mobile_sp/clearance_item_mobile_mc"));
    for (Orientation o : {Orientation::Landscape, Orientation::Portrait}) {
      EXPECT_EQ(Control(pane_item(o)).data_state(), DataState::Empty);
      EXPECT_TRUE(pane_item(o)->property("emptyText").toString().contains(c.says));
    }
    EXPECT_TRUE(visible("clearance_scrollpane_mobile_sp/list_state_mc"));
    // Filling the list here shows that the sentence goes away once there are rows, and gives the
    // next case old rows that it has to remove.
    open(kThreeLetters);
    EXPECT_FALSE(visible("clearance_scrollpane_mobile_sp/list_state_mc"));
  }
}

TEST_F(ClearanceTest, AFaultTakesTheBusyIndicatorAwayAndOpensNothing) {
  sign_in();
  clearance()->show_clearance_letters(4);
  // The steps of open() are written out here because that helper can only answer with a result. A
  // fault differs from an unusable result: the popup stays closed and no alert appears.
  fake->reply_to(fake->sent().size() - 1, net::FakeRemoting::Answer::fault("AMFPHP_RUNTIME_ERROR"));
  driver->settle();
  EXPECT_FALSE(screens().is_loading);
  EXPECT_FALSE(visible("clearance_mobile_mc"));
  EXPECT_TRUE(alert_title().isEmpty());
}

// The integer 25, the text 25 and the double 25.0 all name the same letter, while the text 025 and
// the number 25.5 name none. Store ids are compared letter for letter, so tidying a spelling such
// as myocardialinfaraction2 would fail here.
TEST(ClearanceIdsTest, WebsiteIdsAsNumberOrTextMapToTheStoresSpelling) {
  const struct {
    amf::Value website_id;
    const char *store_id; // null: not sold in the app
  } cases[] = {
      {amf::integer(25), "sleepapnea2"},
      {amf::Value("25"), "sleepapnea2"},
      {amf::Value(25.0), "sleepapnea2"},
      {amf::integer(55), "brainbleed"},
      {amf::integer(1), "letterangina3"},
      {amf::integer(15), "myocardialinfaraction2"},
      {amf::integer(21), "precutaneouscoronary2"},
      {amf::integer(35), "visionneedexam2"},
      {amf::Value("58"), "meningitisencephilitis2"},
      {amf::integer(60), "syncope2"},
      {amf::integer(33), nullptr},
      {amf::integer(34), nullptr},
      {amf::integer(36), nullptr},
      {amf::integer(54), nullptr},
      {amf::integer(61), nullptr},
      {amf::integer(0), nullptr},
      {amf::Value("025"), nullptr},
      {amf::Value(25.5), nullptr},
      {amf::Value(""), nullptr},
      {amf::Value(amf::Null{}), nullptr},
      {amf::Value(amf::Undefined{}), nullptr},
  };
  for (const auto &c : cases) {
    const auto got = cvn_clearance::store_product_id(c.website_id);
    if (c.store_id)
      EXPECT_EQ(got, std::optional<QString>(c.store_id));
    else
      EXPECT_FALSE(got) << got->toStdString();
  }
  // A set drops duplicates, so an equal size shows that no two letters share a store product.
  const QStringList all = cvn_clearance::store_product_ids();
  EXPECT_EQ(all.size(), 39);
  EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), 39);
}

// Of the flags tried, only 1 as text, 1 as a number and true make a member. The number 2 and the
// word yes do not, so a test for any non-empty or non-zero value would be wrong.
TEST_F(ClearanceTest, AMemberGetsASoldLetterByEmailAndTheWebsiteForAnyOther) {
  const struct {
    const char *what;
    amf::Value flag;
    bool member;
  } flags[] = {
      {"the text 1", amf::Value("1"), true}, {"the number 1", amf::integer(1), true},
      {"true", amf::Value(true), true},      {"the text 0", amf::Value("0"), false},
      {"empty", amf::Value(""), false},      {"the number 2", amf::integer(2), false},
      {"a word", amf::Value("yes"), false},
  };
  for (const auto &f : flags) {
    SCOPED_TRACE(f.what);
    // Each flag gets a fresh boot, so no sign-in or list from the case before can affect the look
    // of the button.
    boot_with(BillingOption::working);
    sign_in(driver_record(f.flag));
    open(kThreeLetters);
    EXPECT_EQ(clearance()->is_member(), f.member);
    // Look 2 is the member's button and look 1 the buyer's. The landscape list is read through its
    // row and the portrait list through the item on show.
    EXPECT_EQ(clearance()->rows(Orientation::Landscape)[0].item.child("add_to_account_mc").look(),
              f.member ? 2 : 1);
    EXPECT_EQ(driver->look("clearance_scrollpane_mobile_sp/clearance_item_mobile_mc/"
                           "add_to_account_mc"),
              f.member ? 2 : 1);
  }

  // A member: the letter at once, and no purchase.
  boot_with(BillingOption::working);
  sign_in(driver_record(amf::integer(1)));
  open(reply_with({letter(amf::integer(55), "Brain bleed")}));
  ASSERT_TRUE(tap_first()) << error();
  // Website id 55 goes out as the store's name for it, together with the e-mail of the signed-in
  // record.
  EXPECT_EQ(letters_sent(),
            (std::vector<std::pair<std::string, std::string>>{{"pat@example.com", "brainbleed"}}));
  EXPECT_EQ(fake->last("send_clearance_letter")->app_type(), "cvn-iphone");
  EXPECT_EQ(alert_title(), "Your Clearance Letter");
  EXPECT_TRUE(alert_text().startsWith("We have sent you an email with a copy of your clearance"));
  EXPECT_TRUE(billing().purchases.empty());

  // A letter the app does not sell sends a member to the website too.
  open(reply_with({letter(amf::integer(33), "Seizures & epilepsy")}));
  // Letter 33 has no store product, so membership does not help and the tap ends in an alert. The
  // title is put into that alert escaped, which is why the ampersand is spelled out in the
  // expected text.
  ASSERT_TRUE(tap_first()) << error();
  EXPECT_EQ(alert_title(), "Purchase a Letter");
  EXPECT_EQ(alert_text(), "We currently do not support the purchase of this letter through the "
                          "app. Please visit the website to purchase Seizures &amp; epilepsy.");
  // The one call is the letter sent by the earlier tap.
  EXPECT_EQ(letters_sent().size(), 1u);
  EXPECT_TRUE(billing().purchases.empty());
}

TEST_F(ClearanceTest, AClickLongAfterItsPressDoesNothingAndTheNextQuickTapWorks) {
  sign_in(driver_record(amf::Value("0")));
  open(kThreeLetters);
  // One millisecond over the limit is too long, while a hold of exactly kTapMaxMs still buys, so
  // the limit itself is included.
  ASSERT_TRUE(tap_first(cvn_clearance::kTapMaxMs + 1)) << error();
  EXPECT_TRUE(billing().purchases.empty());
  EXPECT_TRUE(alert_title().isEmpty());
  // If the start time stayed set after a refused tap, the next one could be measured from the
  // wrong press.
  EXPECT_EQ(clearance()->rows(Orientation::Portrait)[0].timer_start, 0) << "set back";
  ASSERT_TRUE(tap_first(cvn_clearance::kTapMaxMs)) << error();
  ASSERT_EQ(billing().purchases.size(), 1u);
  EXPECT_EQ(billing().purchases[0].product_id, "sleepapnea2");
  EXPECT_EQ(billing().purchases[0].quantity, 1);
  // The tap only asks the store. The letter has to wait for a purchase report, which this test
  // never raises.
  EXPECT_TRUE(letters_sent().empty()) << "nothing is sent before the store reports";
  EXPECT_TRUE(alert_title().isEmpty());

  // In landscape, the landscape list's own row.
  rotate();
  ASSERT_TRUE(visible("clearance_mc"));
  ASSERT_TRUE(tap_first()) << error();
  // The purchase made in portrait is still in the list, so one more tap makes two.
  EXPECT_EQ(billing().purchases.size(), 2u);
}

TEST_F(ClearanceTest, OnlySignedPurchasedLettersAreSentWhateverScreenIsShowing) {
  sign_in(driver_record(amf::Value("0")));
  screens().show_dashboard(); // a report can come at any time
  platform::Purchase forged = store().purchase("anxiety3");
  // A new TestStore has its own key pair. The purchase data stays as the real store made it and
  // only the signature belongs to another key, so the signature check alone must stop it.
  forged.signature = TestStore().sign(forged.signed_data.toUtf8());
  // These come from the store whose key the app holds, so it is their state that must keep them
  // from being sent. They also raise no alert, unlike a purchased report with a bad signature.
  std::vector<platform::Purchase> others;
  for (TransactionState s :
       {TransactionState::Purchasing, TransactionState::Deferred, TransactionState::Failed,
        TransactionState::Refunded, TransactionState::Restored, TransactionState::Removed,
        TransactionState::Cancelled, TransactionState::NotAllowed})
    others.push_back(store().purchase("copd2", s));
  billing().raise_purchases_updated(others);
  driver->settle();
  EXPECT_TRUE(letters_sent().empty());
  EXPECT_TRUE(alert_title().isEmpty());

  // The store says bought but its record does not hold: no letter, and the driver is told.
  billing().raise_purchases_updated({forged});
  driver->settle();
  EXPECT_TRUE(letters_sent().empty());
  EXPECT_EQ(alert_title(), "Error with Purchase");
  EXPECT_TRUE(alert_text().endsWith("could not be checked, so no letter was sent."));

  // The forged purchase sits between two good ones to show that it neither stops the one after it
  // nor gets a letter itself. The two letters keep the order of the report, and the alert left
  // showing is the one for success.
  billing().raise_purchases_updated(
      {store().purchase("sleepapnea2"), forged, store().purchase("brainbleed")});
  driver->settle();
  EXPECT_EQ(letters_sent(),
            (std::vector<std::pair<std::string, std::string>>{{"pat@example.com", "sleepapnea2"},
                                                              {"pat@example.com", "brainbleed"}}));
  EXPECT_EQ(alert_title(), "Your Clearance Letter");
  EXPECT_TRUE(alert_text().startsWith("Your purchase was successful! We have sent you an email"));
}

// Covers two ways to fail: a report from the store some time after the request, which reopens the
// popup without an alert, and a purchase call that is refused at once, which shows one.
TEST_F(ClearanceTest, AFailedPurchaseBringsThePopupBackAndARefusedOneSaysSo) {
  sign_in(driver_record(amf::Value("0")));
  open(kThreeLetters);
  // The popup is closed first, so that its being visible later can only be the work of the failure
  // report.
  ASSERT_TRUE(driver->tap("clearance_mobile_mc/close_mc")) << error();
  ASSERT_FALSE(visible("clearance_mobile_mc"));
  billing().raise_purchase_failed("the card was declined");
  driver->settle();
  EXPECT_TRUE(visible("clearance_mobile_mc"));
  EXPECT_EQ(clearance()->rows(Orientation::Portrait).size(), 3u) << "with the list it had";
  EXPECT_TRUE(alert_title().isEmpty());

  // The reason given here ends up at the end of the alert. Its angle brackets must arrive escaped,
  // so that they are shown as text and not read as markup.
  billing().refuse_purchase = QStringLiteral("Billing is unavailable <now>");
  ASSERT_TRUE(tap_first()) << error();
  EXPECT_EQ(alert_title(), "Error with Purchase");
  EXPECT_EQ(alert_text(), "We are sorry, but something went wrong with purchasing this clearance "
                          "letter. Please try purchasing from 127.0.0.1 instead. Billing is "
                          "unavailable &lt;now&gt;");
}

// The log checks order as well as content: the app subscribes to purchase reports before it starts
// the set-up, and asks for products only after that. One entry of each kind shows that nothing is
// done twice.
TEST_F(ClearanceTest, TheStoreIsSetUpOnceAtStartAndItsTroublesShowNothing) {
  // Before anyone signs in: the key of the settings, then the 39 products once set up.
  EXPECT_EQ(billing().log, (std::vector<QString>{"initialise", "supported", "subscribe",
                                                 "start_set_up", "query_products"}));
  EXPECT_EQ(billing().set_up_keys, std::vector<QString>{store().public_key()});
  ASSERT_EQ(billing().queries.size(), 1u);
  // Lists are compared in order, so the query must pass on the product ids just as
  // store_product_ids() gives them.
  EXPECT_EQ(billing().queries[0].product_ids, cvn_clearance::store_product_ids());
  EXPECT_TRUE(billing().queries[0].subscription_ids.isEmpty());
  EXPECT_TRUE(clearance()->is_billing_initialized);

  const struct {
    const char *what;
    BillingOption option;
    std::vector<QString> log;
  } cases[] = {
      {"unsupported", BillingOption::unsupported, {"initialise", "supported"}},
      {"a failed set-up",
       BillingOption::failing,
       {"initialise", "supported", "subscribe", "start_set_up"}},
      {"a service that throws", BillingOption::throwing, {"initialise"}},
      {"no billing at all", BillingOption::none, {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    boot_with(c.option);
    // Each log ends at the step that went wrong: no subscription when billing is unsupported, no
    // product query when the set-up fails, and nothing after a first call that throws.
    EXPECT_EQ(billing().log, c.log);
    // The flag is true in these cases too, so it says that the set-up was attempted, not that the
    // store can be used.
    EXPECT_TRUE(clearance()->is_billing_initialized);
    EXPECT_TRUE(alert_title().isEmpty());
    sign_in(driver_record(amf::Value("0")));
    // The letters come from the gateway, not from the store, so the list must still open and fill
    // when billing does not work.
    open(kThreeLetters);
    EXPECT_TRUE(visible("clearance_mobile_mc"));
    EXPECT_EQ(clearance()->rows(Orientation::Portrait).size(), 3u);
    // With no billing at all, the trouble that was silent at start is reported once the driver
    // tries to buy.
    if (c.option == BillingOption::none) {
      ASSERT_TRUE(tap_first()) << error();
      EXPECT_EQ(alert_title(), "Error with Purchase");
    }
  }
}

TEST_F(ClearanceTest, TheQuestionnairesLetterLinkOpensTheLettersOfItsCategory) {
  sign_in();
  auto *qa = driver->controller<cvn_pass_qa_new>();
  // Goes straight to question 9 by setting the field; goto_page() then has to run for the page to
  // match it.
  qa->current_question = 9;
  qa->goto_page();
  screens().show_qa();
  driver->settle();
  // The answer yes comes first because the letter link is tapped on the page as that answer leaves
  // it.
  ASSERT_TRUE(driver->tap("q_a_new_mobile_mc/yes_mc")) << error();
  ASSERT_TRUE(driver->tap("q_a_new_mobile_mc/purchase_mc")) << error();
  const auto *asked = fake->last("get_clearance_letters");
  ASSERT_TRUE(asked);
  // The link asks for category 18 from question 9, so the question's number is not what is sent.
  EXPECT_EQ(*asked->own_arguments().at(0).get<std::int32_t>(), 18);
  // No reply is given in this test, so the request is still pending and the busy indicator stays
  // up.
  EXPECT_TRUE(screens().is_loading);
}

} // namespace
} // namespace cvn::testing
