// libFuzzer target over the whole pipeline: the input bytes become the module
// source, parsed and checked against a small fixed converter header; standard
// output and standard error are captured in memory. Any crash, hang, leak or
// sanitizer report is a fault: bad input must end in a located error.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "driver/run.h"
#include "model/io.h"

namespace {

const char kHeader[] =
    "/*[converter]\n"
    "object: object -> VxObject *res;\n"
    "int: [int, bool] -> int res;\n"
    "\"s#\": str -> (const char *res, Vx_ssize_t &len);\n"
    "[converter_end]*/\n";

std::string write_temp(const char* stem, const uint8_t* data, size_t size) {
  std::string path = std::string("/tmp/sigview_fuzz_") + stem + "_" + std::to_string(getpid());
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) abort();
  std::fclose(f);
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string header =
      write_temp("header", reinterpret_cast<const uint8_t*>(kHeader), sizeof(kHeader) - 1);
  const std::string input = write_temp("input", data, size);
  std::string out_text, err_text;
  sigview::OutStream out(&out_text, "<stdout>");
  sigview::OutStream err(&err_text, "<stderr>");
  int status = sigview::run({"--header", header, input}, out, err);
  // Exactly one of: a model and status 0, or a message and status 1.
  if (status == 0 && (!err_text.empty() || out_text.rfind("PROGRAM[", 0) != 0)) abort();
  if (status == 1 && err_text.empty()) abort();
  if (status != 0 && status != 1) abort();
  return 0;
}
