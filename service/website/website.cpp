/*
 * Fills the route table once, in the constructor; from then on requests only read it, through
 * WebRoutes. Each page object is held by shared_ptr inside the lambdas of its route, so it lives
 * as long as the table does. The account and reset-password pages share one form-post throttle,
 * the account and access pages share one form writer, and the store endpoints exist only when a
 * signing key is set.
 */
#include "service/website/website.h"

#include "service/store/store_pages.h"
#include "service/website/access_page.h"
#include "service/website/account_page.h"
#include "service/website/html.h"
#include "service/website/reset_password.h"
#include "service/website/static_files.h"

#include <memory>

namespace cvn::service {
namespace {

// A page of fixed text, made once.
WebRoute text_page(std::string_view title, std::string_view fragment) {
  // The response sits behind a shared_ptr so that copies of the handler share it; each request
  // gets its own copy.
  auto page = std::make_shared<const WebResponse>(
      html_page(200, title, Markup{std::string(page_fragment(fragment))}));
  return WebRoute{[page](const WebRequest &) { return *page; }, {}, false, nullptr};
}

} // namespace

Website::Website(Storage &storage, const WebsiteSettings &settings) {
  // One counter for both pages that receive it: a client's posts to the reset-password and account
  // pages add up against the same limit.
  auto form_posts = std::make_shared<ClientThrottle>(settings.form_posts, settings.accounts.clock);
  routes_.add("/", text_page("Get ready for your DOT medical exam", "home.html"));
  routes_.add("/terms-and-conditions/",
              text_page("Terms and conditions", "terms-and-conditions.html"));
  routes_.add("/privacy-policy/", text_page("Privacy policy", "privacy-policy.html"));

  auto reset = std::make_shared<ResetPasswordPage>(storage, settings.accounts);
  routes_.add(std::string(kResetPasswordPath),
              WebRoute{[reset](const WebRequest &r) { return reset->show(r); },
                       [reset](const WebRequest &r) { return reset->submit(r); }, true,
                       form_posts});

  auto forms = std::make_shared<const ExamFormPdfWriter>();
  auto account = std::make_shared<const AccountPage>(storage, settings.accounts, forms);
  routes_.add(std::string(kAccountPath),
              WebRoute{[account](const WebRequest &r) { return account->show(r); },
                       [account](const WebRequest &r) { return account->submit(r); }, true,
                       form_posts});

  // No post throttle on this route: the page gets its own limits, which count wrong codes instead
  // of posts.
  auto access =
      std::make_shared<const AccessPage>(storage, settings.accounts, settings.access_codes, forms);
  routes_.add(std::string(kAccessPath),
              WebRoute{[access](const WebRequest &r) { return access->show(r); },
                       [access](const WebRequest &r) { return access->submit(r); }, true, nullptr});

  routes_.add(std::string(kBannerPath), static_file_route("dashboard-banner.jpg", "image/jpeg"));
  add_image_routes(routes_,
                   std::make_shared<const ImageScripts>(storage, settings.accounts,
                                                        settings.signing_constant, settings.images),
                   settings.images);
  if (settings.store_key) {
    auto store = std::make_shared<StorePages>(storage, settings.store_key, settings.accounts);
    routes_.add(
        std::string(kStoreProductsPath),
        WebRoute{[store](const WebRequest &r) { return store->products(r); }, {}, false, nullptr});
    // With no GET handler a GET answers 405; the `true` marks the replies as not to be cached.
    WebRoute purchase{
        {}, [store](const WebRequest &r) { return store->purchase(r); }, true, nullptr};
    purchase.json_post = true;
    routes_.add(std::string(kStorePurchasePath), std::move(purchase));
  }
}

} // namespace cvn::service
