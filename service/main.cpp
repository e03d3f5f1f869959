// corvane-service: the local service the Corvane app talks to.
#include "service/cli.h"

int main(int argc, char **argv) {
  return cvn::service::run_command_line(argc, argv);
}
