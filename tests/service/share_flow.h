// What the website tests of sharing need on top of the HTTPS fixture: a driver with a saved
// form, signed in to the app on the fixture's device, who asks the gateway for access codes.
#pragma once

#include "service/form_sharing.h"

#include "website_fixture.h"

namespace cvn::service::website_tests {

inline constexpr const char *kDriverEmail = "dana@example.com";
inline constexpr const char *kSsnDigits = "4821";
inline constexpr const char *kExplanation = "Seizure in 2015 after a fall; Dr. Lee, neurology.";

class SharingOverHttps : public WebsiteOverHttps {
protected:
  // A driver who filled in the form, saved the digits and signed in to the app.
  UserId make_driver(bool save_digits = true) {
    const UserId id = make_account(kDriverEmail);
    RecordFields f{{"first_name", "Dana"},
                   {"last_name", "Müller"},
                   {"license", "D1234-5678"},
                   {"issuing_state", "TX"},
                   {"medications", "Lisinopril 10 mg"}};
    std::string answers = "[2,1", details = "[\"\",\"" + std::string(kExplanation) + "\"";
    for (int i = 2; i < 32; ++i)
      answers += ",2", details += ",\"\"";
    f["answers"] = answers + "]";
    f["answer_details"] = details + "]";
    storage().transaction([&](UnitOfWork &uow) {
      uow.exam_data().save_fields(id, f, {"save_personal", time_->now()});
      if (save_digits)
        uow.shares().set_ssn_digest(id, ssn_digest(*settings_.share_key, id, kSsnDigits),
                                    time_->now());
    });
    EXPECT_EQ(login_error(kDriverEmail, kOldPassword), "");
    return id;
  }

  // The body of the gateway's reply to one call from the fixture's device.
  amf::Value gateway_call(const std::string &op, std::vector<amf::Value> args) {
    auto res = client()->Post(std::string(kGatewayPath), packet_of(call(op, std::move(args))),
                              "application/x-amf");
    if (!res) return amf::Value();
    amf::Packet reply = fixture::decode_reply(res->body);
    return reply.messages.empty() ? amf::Value() : reply.messages[0].body;
  }
  // A new access code for `user`, as the app shows it; "" when refused.
  std::string share(UserId user, const std::string &digits = kSsnDigits,
                    const std::string &op = "share_with_cme") {
    return fixture::text_member(gateway_call(op, {amf::integer(user), amf::Value(digits)}),
                                "access_code");
  }

  // A browser on the account page: its requests with its cookies, and a sign-in.
  fixture::RawResponse get(Browser &browser, const std::string &target) {
    auto res = exchange(request("GET", target, browser.header()));
    browser.take(res);
    return res;
  }
  fixture::RawResponse post_as(Browser &browser, const Fields &fields) {
    auto res =
        exchange(request("POST", "/my-account/",
                         "Content-Type: application/x-www-form-urlencoded\r\n" + browser.header(),
                         form_body(fields)));
    browser.take(res);
    return res;
  }
  Browser signed_in(const std::string &email = kDriverEmail) {
    Browser browser;
    const auto page = get(browser, "/my-account/");
    EXPECT_EQ(post_as(browser, {{"action", "sign-in"},
                                {"form_token", hidden_field(page.body, "form_token")},
                                {"email", email},
                                {"password", kOldPassword}})
                  .status,
              303);
    return browser;
  }

  fixture::RawResponse enter_code(const std::string &code, const std::string &source = "") {
    return exchange(form_post(form_body({{"code", code}}), "/access/"), source);
  }
  std::string text_of(const fixture::RawResponse &pdf) {
    EXPECT_EQ(pdf.status, 200);
    EXPECT_EQ(pdf.headers.count("content-type") ? pdf.headers.at("content-type") : "",
              "application/pdf");
    EXPECT_TRUE(pdf.body.starts_with("%PDF-"));
    return fixture::pdf_text(pdf.body, dir_.path(), true);
  }
};

} // namespace cvn::service::website_tests
