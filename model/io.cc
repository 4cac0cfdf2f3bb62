/*
 * Implements the platform layer over POSIX calls: checked addition, errno naming and Io text, the
 * slow path of OutStream for memory sinks, the failure seam, empty pieces and short or interrupted
 * writes, and InFile, which reads a descriptor or an in-memory string in chunks.
 */
#include "model/io.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace sigview {

int32_t checked_add(int32_t a, int32_t b) {
  int32_t r;
  // __builtin_add_overflow stores the wrapped sum and returns true on overflow, which becomes
  // Overflow.
  if (__builtin_add_overflow(a, b, &r)) throw Overflow{};
  return r;
}

std::string errno_short_name(int err) {
  switch (err) {
    case EPERM: return "perm";
    case ENOENT: return "noent";
    case ESRCH: return "srch";
    case EINTR: return "intr";
    case EIO: return "io";
    case ENXIO: return "nxio";
    case E2BIG: return "2big";
    case ENOEXEC: return "noexec";
    case EBADF: return "badf";
    case ECHILD: return "child";
    case EAGAIN: return "again";
    case ENOMEM: return "nomem";
    case EACCES: return "acces";
    case EFAULT: return "fault";
    case EBUSY: return "busy";
    case EEXIST: return "exist";
    case EXDEV: return "xdev";
    case ENODEV: return "nodev";
    case ENOTDIR: return "notdir";
    case EISDIR: return "isdir";
    case EINVAL: return "inval";
    case ENFILE: return "nfile";
    case EMFILE: return "mfile";
    case ENOTTY: return "notty";
    case ETXTBSY: return "txtbsy";
    case EFBIG: return "fbig";
    case ENOSPC: return "nospc";
    case ESPIPE: return "spipe";
    case EROFS: return "rofs";
    case EMLINK: return "mlink";
    case EPIPE: return "pipe";
    case ENAMETOOLONG: return "nametoolong";
    case ELOOP: return "loop";
    case EOVERFLOW: return "overflow";
    case EDQUOT: return "dquot";
    case ECONNRESET: return "connreset";
    // Unlisted values still get a name: "errno" followed by the number.
    default: return "errno" + std::to_string(err);
  }
}

std::string describe_io(const Io& io) {
  return "Io: " + io.op + " \"" + io.name + "\" failed with SysErr: " + std::strerror(io.err) + " [" +
         errno_short_name(io.err) + "]";
}

OutStream::OutStream(int fd, std::string name) : fd_(fd), direct_(true), name_(std::move(name)) {}

OutStream::OutStream(std::string* sink, std::string name) : sink_(sink), name_(std::move(name)) {}

void OutStream::emit_other(std::string_view piece) {
  ++pieces_;
  // The count goes up first, so a failed piece is counted and the seam compares against its
  // 1-based index; the throw comes before any byte is written.
  if (fail_from_ > 0 && pieces_ >= fail_from_) throw Io{"flushOut", name_, fail_err_};
  if (sink_ != nullptr) {
    sink_->append(piece);
    return;
  }
  // An empty piece makes no write call, so even a bad descriptor raises nothing for it.
  if (piece.empty()) return;
  const ssize_t n = ::write(fd_, piece.data(), piece.size());
  if (n != static_cast<ssize_t>(piece.size())) finish_write(piece, n);
}

// write(2) hands the bytes to the system at once, so the piece is flushed
// when the loop ends. `written` is the first write's result: short writes
// are completed and interrupted calls repeated; errno is read before
// anything else can change it.
void OutStream::finish_write(std::string_view piece, ssize_t written) {
  const char* p = piece.data();
  size_t left = piece.size();
  for (ssize_t n = written;; n = ::write(fd_, p, left)) {
    if (n < 0) {
      const int err = errno;
      // On EINTR, continue runs the loop's write again for the same remaining bytes.
      if (err == EINTR) continue;
      throw Io{"flushOut", name_, err};
    }
    p += n;
    left -= static_cast<size_t>(n);
    if (left == 0) return;
  }
}

InFile InFile::open(const std::string& path) {
  InFile f;
  f.path_ = path;
  f.fd_ = ::open(path.c_str(), O_RDONLY);
  if (f.fd_ < 0) throw Io{"openIn", path, errno};
  return f;
}

InFile InFile::from_memory(std::string bytes, size_t chunk, std::string path) {
  InFile f;
  f.path_ = std::move(path);
  f.memory_ = std::move(bytes);
  // A zero chunk becomes 1 so each read still advances; otherwise read would return 0 at once and
  // the content would look empty.
  f.chunk_ = chunk == 0 ? 1 : chunk;
  f.in_memory_ = true;
  return f;
}

// Members start at their defaults (fd_ is -1), so the move assignment closes nothing of this
// object before taking other's.
InFile::InFile(InFile&& other) noexcept { *this = std::move(other); }

InFile& InFile::operator=(InFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    // other loses its descriptor, so only one destructor closes it.
    other.fd_ = -1;
    path_ = std::move(other.path_);
    memory_ = std::move(other.memory_);
    memory_pos_ = other.memory_pos_;
    chunk_ = other.chunk_;
    in_memory_ = other.in_memory_;
  }
  return *this;
}

InFile::~InFile() {
  if (fd_ >= 0) ::close(fd_);
}

size_t InFile::read(char* out) {
  if (in_memory_) {
    // Example: 10 bytes with chunk 3 are read as 3, 3, 3 and 1, then 0 for the end.
    const size_t n = std::min({chunk_, kChunk, memory_.size() - memory_pos_});
    if (n > 0) std::memcpy(out, memory_.data() + memory_pos_, n);
    memory_pos_ += n;
    return n;
  }
  for (;;) {
    const ssize_t n = ::read(fd_, out, kChunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw Io{"input", path_, errno};
    }
    return static_cast<size_t>(n);
  }
}

void InFile::close() {
  if (in_memory_ || fd_ < 0) return;
  int fd = fd_;
  // fd_ is cleared before close, so a failing close throws once and the destructor does not try
  // the descriptor again.
  fd_ = -1;
  if (::close(fd) != 0) throw Io{"closeIn", path_, errno};
}

}  // namespace sigview
