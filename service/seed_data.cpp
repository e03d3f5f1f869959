/*
 * Holds two fixed texts for users to read, a licence agreement and a set of security questions,
 * with no code that runs on them. Both are views of string literals, which live as long as the
 * program, so a view can be passed around without a copy. A const at namespace scope is local to
 * its file unless declared extern earlier, so other files can use these only through such
 * declarations in the header.
 */
#include "service/seed_data.h"

namespace cvn::service {

// A raw string keeps its quotes and line breaks as typed: the text starts right at the heading and
// ends with one line break. A closing parenthesis directly followed by a double quote would end it
// early. The heading states the version in words, while get_eula sends a version number in a field
// of its own, so the number kept with this text has to agree with the heading. Section 8 tells
// users to go by that heading, so changed terms need a new number.
const std::string_view kFirstAgreementText =
    R"(CORVANE LICENSE AGREEMENT (version 1)

Please read this agreement before you use Corvane. By tapping "I agree" you accept it. If you do not accept it, do not use the app.

1. What Corvane is. Corvane helps commercial drivers get ready for the DOT medical examination. It lets you work through the driver's part of the medical examination report form ahead of your visit: your health history, the medicines you take and the answers you want to have at hand. It can also help you find a certified medical examiner and keep the letters and documents you bring to the exam together in one place.

2. Not medical advice. Corvane is a preparation tool. It does not examine you, diagnose any condition, recommend any treatment or decide whether you are qualified to drive. Only a certified medical examiner decides whether you meet the physical qualification standards, and only your own health care providers can advise you about your health. Nothing in the app replaces their judgment. If you have a medical emergency, call 911.

3. Your answers are your responsibility. The medical examination report asks you to certify that your answers are complete and true. Corvane only helps you prepare them; check everything you carry over into the form, and answer your examiner's questions fully. Giving false or incomplete information on the form can cost you your medical certificate and may carry penalties.

4. The information the service keeps. To work, Corvane sends some of what you enter to the Corvane service: your account details (your name, email address, a protected form of your password and your security question answers), an identifier for your device, and the exam preparation answers, searches and documents you choose to save. The service keeps this information to show it back to you on your devices and for no other purpose. It is not sold, and it is not shared with employers, examiners or agencies unless you send it to them yourself. You can ask for your account and the information saved with it to be deleted at any time.

5. Keeping your account safe. Choose a password you do not use elsewhere and keep it to yourself. You are responsible for what is done with your account on devices you have signed in to. Tell us if you think someone else has used it.

6. Using the app fairly. You may use Corvane for your own preparation. Do not try to get into other people's accounts, interfere with the service, or copy or resell the app or its content.

7. No warranty. Corvane is provided "as is". We work to keep it accurate and available, but we do not promise that it is free of errors, that the service is always reachable, or that the rules it describes are current on the day of your exam. Regulations and forms change; your examiner's copy of the form is the one that counts. To the extent the law allows, we are not liable for losses that come from using the app or from being unable to use it.

8. Changes. When this agreement changes, the app shows you the new version and asks you to accept it before you continue. The version number at the top tells you which one you accepted.
)";

// The size is part of the type: a thirteenth text does not compile until 12 is raised, while a
// missing one compiles and leaves an empty view at the end. No ids are held here, only positions,
// and a text put in front of "In what city were you born?" moves that one from index 1 to 2. Saved
// answers are matched by question id, so rewording a text must not change what it asks.
const std::array<std::string_view, 12> kSecurityQuestionTexts = {
    "What was the name of your first pet?",
    "In what city were you born?",
    "What was the make and model of your first car?",
    "What was the name of your elementary school?",
    "What is the name of the street you grew up on?",
    "What was the first truck you drove for a living?",
    "In what city did you get your commercial driver's license?",
    "What is your oldest sibling's middle name?",
    "What was the name of your first employer?",
    "What was your childhood nickname?",
    "What was the last name of your favorite teacher?",
    "In what city or town did your parents meet?",
};

} // namespace cvn::service
