// The Corvane app: a phone-sized window against the configured service, or the test
// driver running a script (--script FILE).
#include "app/app_main.h"

int main(int argc, char **argv) {
  return cvn::app_main(argc, argv);
}
