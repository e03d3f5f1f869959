#include "cvn_pass_qa_new.h"

cvn_pass_qa_new::cvn_pass_qa_new(app_root &root)
    : ScreenController(root, QStringLiteral("q_a_new_mc"), QStringLiteral("q_a_new_mobile_mc"), QStringLiteral("qa_bg_mc")) {
  register_buttons();
}
