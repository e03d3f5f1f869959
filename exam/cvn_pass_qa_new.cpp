#include "cvn_pass_qa_new.h"

#include "shell/cvn_android_screen_manager.h"
#include "shell/screen_catalog.h"

cvn_pass_qa_new::cvn_pass_qa_new(cvn::ScreenContext &context)
    : ScreenController(context, QStringLiteral("q_a_new_mc"), QStringLiteral("q_a_new_mobile_mc"),
                       QStringLiteral("qa_bg_mc")) {
  cvn::ScreenCatalog &catalog = context.catalog();
  cvn::ScreenDef qa =
      cvn::view_row("qa", "q_a_new_mc", "q_a_new_mobile_mc", "qa_bg_mc", cvn::ViewGroup::LoggedIn);
  qa.background_under_logo = true;
  qa.on_show = [this](bool portrait) {
    if (portrait) put_portrait_under_header();
  };
  catalog.add_view(std::move(qa));
  cvn::ScreenDef completed =
      cvn::view_row("qa-completed", "q_a_completed_mc", "q_a_completed_mobile_mc",
                    "q_a_completed_bg_mc", cvn::ViewGroup::LoggedIn);
  completed.background_under_logo = true;
  catalog.add_view(std::move(completed));
  cvn::ScreenDef more_info = cvn::view_row(
      "qa-more-info", "qa_more_info_mc", "qa_more_info_mobile_mc", "qa_more_info_bg_mc",
      cvn::ViewGroup::LoggedIn,
      {0.9, cvn::FitRule::Limit::UnderLogo, 0.9, cvn::FitRule::Left::Centre,
       cvn::FitRule::Top::Centre},
      {0.9, cvn::FitRule::Limit::None, 0, cvn::FitRule::Left::Centre, cvn::FitRule::Top::Centre});
  more_info.on_show = [this](bool portrait) {
    if (portrait)
      context_.instance(QStringLiteral("qa_more_info_mobile_mc"))
          .set_y(screens().get_header_height_portrait());
  };
  catalog.add_view(std::move(more_info));
  catalog.add_form({"q_a_new_mc", "q_a_new_mobile_mc", {"number_entry_txt"}});
  catalog.add_form({"qa_more_info_mc", "qa_more_info_mobile_mc", {"answer_txt"}});
  register_buttons();
}
