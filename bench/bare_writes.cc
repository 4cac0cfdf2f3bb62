// bare_writes: replays a recorded sequence of write(2) calls to standard
// output and nothing else, so the benchmark can set sigview's time beside the
// time its writes alone take.
//
// usage: bare_writes SIZES CONTENT
//   SIZES    one byte count per line, in call order (taken from a trace of
//            sigview's writes to standard output)
//   CONTENT  the bytes sigview wrote; call k writes the next SIZES[k] bytes
//
// Both files are read whole before the first write, so the time of the
// process is its start-up, two reads and the writes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

[[noreturn]] void fail(const char* what, const char* path) {
  std::fprintf(stderr, "bare_writes: %s: %s\n", what, path);
  std::exit(2);
}

// The whole file, with one read per call until end of file.
std::string read_file(const char* path) {
  int fd = open(path, O_RDONLY);
  if (fd < 0) fail("cannot open", path);
  struct stat st {};
  if (fstat(fd, &st) != 0) fail("cannot stat", path);
  std::string data(static_cast<size_t>(st.st_size), '\0');
  size_t got = 0;
  while (got < data.size()) {
    ssize_t n = read(fd, data.data() + got, data.size() - got);
    if (n <= 0) fail("cannot read", path);
    got += static_cast<size_t>(n);
  }
  close(fd);
  return data;
}

// One count per line; anything but digits and newlines is an error, so a
// trace that was parsed wrongly cannot pass for a shorter one.
std::vector<size_t> parse_sizes(const std::string& text, const char* path) {
  std::vector<size_t> sizes;
  size_t value = 0;
  bool in_number = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      value = value * 10 + static_cast<size_t>(c - '0');
      in_number = true;
    } else if (c == '\n') {
      if (in_number) sizes.push_back(value);
      value = 0;
      in_number = false;
    } else {
      fail("not a list of sizes", path);
    }
  }
  if (in_number) sizes.push_back(value);
  return sizes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bare_writes SIZES CONTENT\n");
    return 2;
  }
  std::vector<size_t> sizes = parse_sizes(read_file(argv[1]), argv[1]);
  std::string content = read_file(argv[2]);
  size_t total = 0;
  for (size_t n : sizes) total += n;
  if (total != content.size()) fail("sizes do not add up to the content", argv[2]);

  const char* p = content.data();
  for (size_t n : sizes) {
    // A short or failed write would make the replay cheaper than the
    // original, so it ends the run instead of being retried.
    if (write(STDOUT_FILENO, p, n) != static_cast<ssize_t>(n)) fail("short write", "<stdout>");
    p += n;
  }
  return 0;
}
