// The website layer without a server: reading forms, filling pages, the throttle, routing.
#include "service/website/account_session.h"
#include "service/website/client_throttle.h"
#include "service/website/form_encoding.h"
#include "service/website/form_progress.h"
#include "service/website/html.h"
#include "service/website/web_routes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

namespace cvn::service {
namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// Every field of `form`, in order, by looking each expected name up.
Fields fields_of(const FormFields &form, const Fields &expected) {
  Fields out;
  // The "<missing>" text keeps a field that is absent apart from one sent empty. A field nobody
  // expected stays invisible here, so callers compare the form's size as well.
  for (const auto &[name, _] : expected)
    out.emplace_back(name, std::string(form.find(name).value_or("<missing>")));
  return out;
}

TEST(FormEncoding, ReadsWhatBrowsersSend) {
  struct Row {
    const char *text;
    Fields fields;
  };
  // Plus signs turn into spaces before percent escapes are decoded: "one%2Btwo" gives "one+two",
  // while "one+two" gives "one two". A pair splits at its first "=", so "x=a=b" is x with the
  // value "a=b". Empty pieces between ampersands add no field, and a bare name is a field with an
  // empty value.
  const Row rows[] = {
      {"", {}},
      {"email=dana%40example.com&step=send-code",
       {{"email", "dana@example.com"}, {"step", "send-code"}}},
      {"a=one+two&b=one%2Btwo&c=%2b", {{"a", "one two"}, {"b", "one+two"}, {"c", "+"}}},
      {"name=%E2%82%AC%C3%A9", {{"name", "\xe2\x82\xac\xc3\xa9"}}},
      {"flag&empty=&x=a=b", {{"flag", ""}, {"empty", ""}, {"x", "a=b"}}},
      {"&&a=1&&b=2&", {{"a", "1"}, {"b", "2"}}},
      {"note=line%0D%0Anext%09tab", {{"note", "line\r\nnext\ttab"}}},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.text);
    auto form = decode_form(row.text);
    ASSERT_TRUE(form);
    // Catches surplus fields, which the lookup by name on the next check cannot see.
    EXPECT_EQ(form->size(), row.fields.size());
    EXPECT_EQ(fields_of(*form, row.fields), row.fields);
  }
}

TEST(FormEncoding, RefusesAnythingAmbiguousOrMalformed) {
  std::string many;
  // The loop runs to kMaxFormFields inclusive, so it builds one field too many. The names differ
  // and every pair is well formed, which leaves the count as the only ground for refusal.
  for (std::size_t i = 0; i <= kMaxFormFields; ++i)
    many += "f" + std::to_string(i) + "=1&";
  // Besides broken escapes, empty names and repeated names, this covers control characters (%00,
  // %1F, %7F; tab, CR and LF are accepted above) and bytes that are not valid UTF-8: a lead byte
  // cut short (%C3), an overlong form (%C0%AF), a surrogate (%ED%A0%80), a value past U+10FFFF
  // (%F4%90%80%80) and a stray continuation byte (%80).
  const std::string refused[] = {
      "a=%",    "a=%4",     "a=%zz",       "a=%4g",          "%=1",   "a=1%",
      "=value", "a=1&a=2",  "a=%00",       "a=%1F",          "a=%7F", "a=%FF",
      "a=%C3",  "a=%C0%AF", "a=%ED%A0%80", "a=%F4%90%80%80", "a=%80", many,
  };
  for (const std::string &text : refused) {
    SCOPED_TRACE(text.substr(0, 40));
    EXPECT_FALSE(decode_form(text));
  }
  std::string enough;
  // Exactly the limit must still pass. The trailing "&" does not count as a further field.
  for (std::size_t i = 0; i < kMaxFormFields; ++i)
    enough += "f" + std::to_string(i) + "=1&";
  EXPECT_TRUE(decode_form(enough));
}

TEST(PageHtml, EveryTextValueIsEscapedAndEveryNamedSlotMustBeFilled) {
  // The ampersands of the entities that escaping produces must not be escaped again: "<" gives
  // "&lt;", not "&amp;lt;".
  EXPECT_EQ(escape_html(R"(<script>alert("x" & 'y')</script>)"),
            "&lt;script&gt;alert(&quot;x&quot; &amp; &#39;y&#39;)&lt;/script&gt;");
  // Slot b is given the text "{{c}}" and keeps it literally although a value for c exists:
  // filled-in values are not scanned for slots, so text from a visitor cannot pull in another
  // value. Only a value wrapped in Markup goes in unescaped.
  EXPECT_EQ(fill_slots(R"(<p title="{{a}}">{{b}}</p>{{c}})",
                       {{"a", "\"><script>"}, {"b", "{{c}}"}, {"c", Markup{"<br>"}}}),
            R"(<p title="&quot;&gt;&lt;script&gt;">{{c}}</p><br>)");
  EXPECT_THROW(fill_slots("<p>{{missing}}</p>", {{"other", "x"}}), std::logic_error);
  // A slot that is opened but not closed is an error in the template and throws, rather than
  // reaching the page as text.
  EXPECT_THROW(fill_slots("<p>{{open</p>", {}), std::logic_error);

  const WebResponse page = html_page(200, "Fish & <chips>", Markup{"<p>body</p>"});
  EXPECT_EQ(page.content_type, "text/html; charset=utf-8");
  EXPECT_NE(page.body.find("<meta charset=\"utf-8\">"), std::string::npos);
  EXPECT_NE(page.body.find("<meta name=\"viewport\""), std::string::npos);
  EXPECT_NE(page.body.find("<h1>Fish &amp; &lt;chips&gt;</h1>"), std::string::npos);
  EXPECT_NE(page.body.find("<p>body</p>"), std::string::npos);
  EXPECT_NE(page.body.find("href=\"/terms-and-conditions/\""), std::string::npos);
  EXPECT_NE(page.body.find("href=\"/privacy-policy/\""), std::string::npos);
  // No slot of the page's own layout may be left unfilled.
  EXPECT_EQ(page.body.find("{{"), std::string::npos);
}

TEST(Cookies, OneValueByNameAndNoneWhenItIsAmbiguous) {
  struct Row {
    const char *header;
    std::optional<std::string_view> session;
  };
  // An empty value and an absent cookie are different results: "cvn_web_session=" gives "", while
  // the bare name without "=" gives nullopt. The name must match whole, so a longer name that
  // merely contains it does not count. Spaces around the value and a pair of quotes are dropped.
  const Row rows[] = {
      {"", std::nullopt},
      {"cvn_web_session=abc", "abc"},
      {"a=1; cvn_web_session=abc;b=2", "abc"},
      {"  cvn_web_session=abc  ;", "abc"},
      {"cvn_web_session=\"abc\"", "abc"},
      {"cvn_web_session=", ""},
      {"xcvn_web_session=abc; cvn_web_session_old=def", std::nullopt},
      {"cvn_web_session", std::nullopt},
      {"cvn_web_session=abc; cvn_web_session=def", std::nullopt}, // another path's, or planted
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.header);
    WebRequest r;
    r.cookies = row.header;
    EXPECT_EQ(r.cookie("cvn_web_session"), row.session);
  }
}

TEST(WebTokens, AreRandomUrlSafeAndKeptAsTheirBlake2bHash) {
  const std::string a = new_web_token(), b = new_web_token();
  EXPECT_TRUE(is_web_token(a));
  EXPECT_NE(a, b);
  // One character short, one too long, and two of the right length whose last character is outside
  // the URL-safe alphabet, so that only the alphabet check can refuse them.
  for (const std::string &bad : {a.substr(1), a + "A", a.substr(1) + "+", a.substr(1) + "="})
    EXPECT_FALSE(is_web_token(bad)) << bad;
  // A fixed expected value, 64 hex digits for 32 bytes, notices a change of algorithm or digest
  // length, which comparing two fresh hashes would miss.
  EXPECT_EQ(web_token_hash("abc"),
            "bddd813c634239723171ef3fee98579b94964e3bb1cb3e427262c8c068d52319");
  // A session's form token is its own, and tells nothing of the session token.
  EXPECT_EQ(form_token_of_session(a), form_token_of_session(a));
  EXPECT_NE(form_token_of_session(a), form_token_of_session(b));
  // The form token has the same shape as a session token, so the same format check accepts both.
  EXPECT_TRUE(is_web_token(form_token_of_session(a)));
  EXPECT_NE(form_token_of_session(a), a);
  // The copy has its own storage, so equality has to come from the characters and not from the
  // address.
  EXPECT_TRUE(same_token(a, std::string(a)));
  EXPECT_FALSE(same_token(a, b));
  // Two empty strings do not match: a token missing on both sides must not pass as agreement.
  EXPECT_FALSE(same_token("", ""));
}

TEST(FormProgress, TheQuestionnaireIsDoneWithAll32Answers) {
  // Builds a JSON array that repeats the raw text `each` `count` times; quotes have to be part of
  // `each`. With one-character answers the text is 2 * count + 1 long: 63 for 31 answers, 65 for
  // 32. The substr calls below rely on these lengths.
  auto answers = [](int count, const std::string &each) {
    std::string text = "[";
    for (int i = 0; i < count; ++i)
      text += (i ? "," : "") + each;
    return text + "]";
  };
  // Taking 62 characters of the 31-answer text drops its "]", so the piece appended becomes answer
  // 32 and is the only thing wrong in that row. The spaced row takes 61 characters from position
  // 1, which strips both brackets. Answers 1, 2 and 3 pass, bare or quoted; 0, 4 and 12 do not.
  const std::pair<std::string, bool> rows[] = {
      {answers(32, "1"), true},
      {answers(32, "\"3\""), true},
      {" [ " + answers(31, "2").substr(1, 61) + " , 1 ] ", true},
      {"", false},
      {"[]", false},
      {answers(31, "1"), false},
      {answers(33, "1"), false},
      {answers(31, "1").substr(0, 62) + ",0]", false}, // not answered
      {answers(31, "1").substr(0, 62) + ",4]", false},
      {answers(31, "1").substr(0, 62) + ",\"1]", false},
      {answers(32, "1") + "x", false},
      {answers(32, "1").substr(0, 64), false}, // cut short
      {answers(32, "12"), false},
  };
  for (const auto &[text, done] : rows)
    EXPECT_EQ(questionnaire_answered(text), done) << text;
}

// A clock that moves only when a test calls advance(), so the edges of a window can be hit to the
// second without sleeping.
class ManualTime final : public TimeSource {
public:
  UnixSeconds now() const override { return now_; }
  void advance(UnixSeconds s) { now_ += s; }

private:
  // Atomic, so one thread may read the time while another advances it.
  std::atomic<UnixSeconds> now_{1'800'000'000};
};

TEST(ClientThrottle, CountsEachClientInItsOwnWindow) {
  auto time = std::make_shared<ManualTime>();
  // The limits are, in order, tries per window, window length in seconds and the number of clients
  // tracked at once.
  ClientThrottle throttle({3, 600, 100}, time);
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(throttle.admit("127.0.0.2"));
  EXPECT_FALSE(throttle.admit("127.0.0.2"));
  // The clock has not moved since the first try, so the whole window is still to run.
  EXPECT_EQ(throttle.retry_after("127.0.0.2"), 600);
  EXPECT_TRUE(throttle.admit("127.0.0.3")); // another client is not held back
  // One second before the end the client is still refused. That refusal does not prolong the
  // window: a second later, at exactly 600, the next try is admitted.
  time->advance(599);
  EXPECT_FALSE(throttle.admit("127.0.0.2"));
  EXPECT_EQ(throttle.retry_after("127.0.0.2"), 1);
  time->advance(1);
  EXPECT_TRUE(throttle.admit("127.0.0.2"));
  // One try of three is used in the new window, so there is nothing to wait for.
  EXPECT_EQ(throttle.retry_after("127.0.0.2"), 0);

  // Every address of one IPv6 /64 network is one client; the next network is another.
  for (const char *a : {"2001:db8:1:2::1", "2001:db8:1:2::2", "2001:db8:1:2:ffff::9"})
    EXPECT_TRUE(throttle.admit(a)) << a;
  // The three addresses above differ only after the first four groups, so together they used up
  // the three tries of one client.
  EXPECT_FALSE(throttle.admit("2001:db8:1:2::77"));
  EXPECT_TRUE(throttle.admit("2001:db8:1:3::1"));
  // The key does not depend on spelling: leading zeros are ignored, and the fifth group, 9, lies
  // beyond the first 64 bits. An IPv4 address is its own key.
  EXPECT_EQ(throttle_key("2001:db8:1:2::1"), throttle_key("2001:0db8:0001:0002:9::"));
  EXPECT_EQ(throttle_key("127.0.0.1"), "127.0.0.1");
}

TEST(ClientThrottle, StaysBoundedAndAFullTableRefusesNewcomersUntilWindowsEnd) {
  auto time = std::make_shared<ManualTime>();
  // Two tries per window and room for 50 clients, which the loop below fills with one try each.
  ClientThrottle throttle({2, 600, 50}, time);
  for (int i = 0; i < 50; ++i)
    ASSERT_TRUE(throttle.admit("10.0.0." + std::to_string(i)));
  EXPECT_FALSE(throttle.admit("10.0.1.1")); // no room, and nobody is pushed out
  // The refused newcomer was not recorded either.
  EXPECT_EQ(throttle.tracked_clients(), 50u);
  // This client spent one try while the table was filled, so one more is admitted and the third is
  // refused.
  EXPECT_TRUE(throttle.admit("10.0.0.7")); // the clients held still count as before
  EXPECT_FALSE(throttle.admit("10.0.0.7"));
  // A client that is not in the table still gets a waiting time. All 50 windows opened at the same
  // moment, so it is a full 600 seconds.
  EXPECT_EQ(throttle.retry_after("10.0.1.1"), 600);
  time->advance(600); // every window ended: their places free up
  EXPECT_TRUE(throttle.admit("10.0.1.1"));
  // All 50 ended entries are gone, not just the one whose place was needed; only the newcomer
  // remains.
  EXPECT_EQ(throttle.tracked_clients(), 1u);
}

// A small site: a public page, an account page that takes forms, and one whose handler
// fails.
class WebRoutesTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The handler puts the decoded query value into its text, so the table below can check both
    // decoding and escaping. The empty second handler means the page takes no posts, and the null
    // pointer leaves it without a throttle.
    routes_.add("/info/", WebRoute{[](const WebRequest &r) {
                                     return message_page(200, "Info", "q=" + r.query.value("q"));
                                   },
                                   {},
                                   false,
                                   nullptr});
    routes_.add("/account/form/",
                WebRoute{[](const WebRequest &) { return message_page(200, "Form", "get"); },
                         [](const WebRequest &r) {
                           return message_page(200, "Form", "posted " + r.form.value("name"));
                         },
                         true, throttle_});
    routes_.add("/broken/", WebRoute{[](const WebRequest &) -> WebResponse {
                                       // The text of the exception is a marker: the table test
                                       // searches every answer for it, because a failing handler
                                       // may show the visitor only a general message.
                                       throw std::runtime_error("secret-detail");
                                     },
                                     {},
                                     false,
                                     nullptr});
  }

  WebResponse send(std::string method, std::string target, std::string body = "",
                   std::string type = "application/x-www-form-urlencoded") {
    // Calls the routing directly, with one fixed client address, so all posts of a test draw on
    // the same throttle budget.
    return routes_.dispatch(
        {std::move(method), std::move(target), std::move(type), std::move(body), "127.0.0.9", ""});
  }

  // Must stay declared before throttle_, whose initializer uses it: members are initialized in
  // order of declaration.
  std::shared_ptr<ManualTime> time_ = std::make_shared<ManualTime>();
  // Five posts per 600 seconds. The fixture is built anew for each test, so no tries carry over
  // between tests.
  std::shared_ptr<ClientThrottle> throttle_ =
      std::make_shared<ClientThrottle>(ThrottleLimits{5, 600, 100}, time_);
  WebRoutes routes_;
};

TEST_F(WebRoutesTest, RoutesMethodsSlashesFormsAndFailures) {
  struct Row {
    const char *name;
    const char *method, *target, *body, *type;
    int status;
    const char *says;     // in the body
    const char *location; // "" for none
    const char *allow;    // "" for none
  };
  const char *form = "application/x-www-form-urlencoded";
  // A missing slash answers 301 to GET and HEAD but 308 to POST, because 308 obliges the client to
  // repeat the method and the body, while after a 301 it may switch to GET. The redirect keeps the
  // query. In "name=D%C3%A9+%3Cb%3E" the value decodes to "Dé <b>", which the page shows as "Dé
  // &lt;b&gt;".
  const Row rows[] = {
      {"page", "GET", "/info/", "", "", 200, "q=", "", ""},
      {"query read", "GET", "/info/?q=a+b%26c", "", "", 200, "q=a b&amp;c", "", ""},
      {"HEAD is GET", "HEAD", "/info/", "", "", 200, "q=", "", ""},
      {"no slash", "GET", "/info", "", "", 301, "", "/info/", ""},
      {"no slash, query kept", "HEAD", "/info?q=1", "", "", 301, "", "/info/?q=1", ""},
      {"POST without slash", "POST", "/account/form", "name=x", form, 308, "", "/account/form/",
       ""},
      {"unknown", "GET", "/nowhere/", "", "", 404, "no page", "", ""},
      {"twice the slash", "GET", "/info//", "", "", 404, "", "", ""},
      {"case matters", "GET", "/Info/", "", "", 404, "", "", ""},
      {"PUT", "PUT", "/account/form/", "", "", 405, "", "", "GET, HEAD, POST"},
      {"POST to a page without forms", "POST", "/info/", "a=1", form, 405, "", "", "GET, HEAD"},
      {"form", "POST", "/account/form/", "name=D%C3%A9+%3Cb%3E", form, 200, "posted Dé &lt;b&gt;",
       "", ""},
      {"form, type in capitals and UTF-8", "POST", "/account/form/", "name=x",
       "Application/X-WWW-Form-URLEncoded; charset=\"UTF-8\"", 200, "posted x", "", ""},
      {"JSON", "POST", "/account/form/", "{\"name\":1}", "application/json", 415, "", "", ""},
      {"multipart", "POST", "/account/form/", "x", "multipart/form-data; boundary=x", 415, "", "",
       ""},
      {"Latin-1", "POST", "/account/form/", "name=x",
       "application/x-www-form-urlencoded; "
       "charset=iso-8859-1",
       415, "", "", ""},
      {"no type", "POST", "/account/form/", "name=x", "", 415, "", "", ""},
      {"bad escape in the form", "POST", "/account/form/", "name=%zz", form, 400, "", "", ""},
      {"bad escape in the query", "GET", "/info/?q=%", "", "", 400, "", "", ""},
      {"handler throws", "GET", "/broken/", "", "", 500, "try again later", "", ""},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    // The rows post to the form page more than five times from one address; without this step the
    // later ones would get 429 instead of their own status.
    time_->advance(600); // a fresh throttle window for each
    const WebResponse r = send(row.method, row.target, row.body, row.type);
    EXPECT_EQ(r.status, row.status);
    EXPECT_EQ(r.content_type, "text/html; charset=utf-8");
    // An empty `says` is found in any body, so those rows leave the text unchecked.
    EXPECT_NE(r.body.find(row.says), std::string::npos) << r.body;
    // A header that is absent reads as "", so rows with an empty location or allow require that it
    // was not sent.
    EXPECT_EQ(r.header("Location").value_or(""), row.location);
    EXPECT_EQ(r.header("Allow").value_or(""), row.allow);
    EXPECT_EQ(r.body.find("secret-detail"), std::string::npos);
    // The security headers go with every answer, refusals included.
    EXPECT_EQ(r.header("Content-Security-Policy").value_or(""), kContentSecurityPolicy);
    EXPECT_EQ(r.header("X-Content-Type-Options").value_or(""), "nosniff");
    EXPECT_EQ(r.header("Referrer-Policy").value_or(""), "no-referrer");
    // Judged by the target as sent, so the redirect from "/account/form" and the refusals under
    // that path must be "no-store" too.
    const bool account = std::string_view(row.target).starts_with("/account/");
    EXPECT_EQ(r.header("Cache-Control").value_or(""), account ? "no-store" : "");
  }
}

TEST_F(WebRoutesTest, ServesItsPathsAndTheirUnslashedFormsOnly) {
  EXPECT_TRUE(routes_.serves("/info/"));
  EXPECT_TRUE(routes_.serves("/info"));
  // Matching is exact apart from the final slash: a registered path does not cover what lies below
  // it.
  EXPECT_FALSE(routes_.serves("/info/x"));
  EXPECT_FALSE(routes_.serves("/"));
  EXPECT_FALSE(routes_.serves(""));
  // A path registered twice, one without a leading slash and one carrying a query are mistakes in
  // the program, hence logic_error.
  EXPECT_THROW(routes_.add("/info/", {}), std::logic_error);
  EXPECT_THROW(routes_.add("info/", {}), std::logic_error);
  EXPECT_THROW(routes_.add("/x/?a=1", {}), std::logic_error);
}

TEST_F(WebRoutesTest, PostsPastTheThrottleGet429WhateverTheyHold) {
  // Refused and malformed posts count too: each is a try.
  EXPECT_EQ(send("POST", "/account/form/", "name=a").status, 200);
  // A post refused for its type spends a try, as does the malformed one after it. With the three
  // good posts that makes five, the whole budget, so the sixth is refused although its form is
  // valid.
  EXPECT_EQ(send("POST", "/account/form/", "x", "text/plain").status, 415);
  EXPECT_EQ(send("POST", "/account/form/", "name=%").status, 400);
  EXPECT_EQ(send("POST", "/account/form/", "name=b").status, 200);
  EXPECT_EQ(send("POST", "/account/form/", "name=c").status, 200);
  const WebResponse refused = send("POST", "/account/form/", "name=d");
  EXPECT_EQ(refused.status, 429);
  // The clock stood still through all six posts, so the wait is the full window.
  EXPECT_EQ(refused.header("Retry-After").value_or(""), "600");
  EXPECT_EQ(refused.header("Cache-Control").value_or(""), "no-store");
  EXPECT_EQ(send("GET", "/account/form/").status, 200); // reading the page is not throttled
  time_->advance(600);
  EXPECT_EQ(send("POST", "/account/form/", "name=e").status, 200);
}

} // namespace
} // namespace cvn::service
