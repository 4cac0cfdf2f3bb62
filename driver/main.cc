// sigview: prints the checked program model of a C extension module.
#include <unistd.h>

#include <string>
#include <vector>

#include "driver/run.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  sigview::OutStream out(STDOUT_FILENO, "<stdout>");
  sigview::OutStream err(STDERR_FILENO, "<stderr>");
  return sigview::run(args, out, err);
}
