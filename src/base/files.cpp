// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Whole files in and out. See files.h.
#include "base/files.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace base {
namespace {

// A size for a message: whole MiB or KiB where it is one, else bytes.
std::string SizeText(std::size_t bytes) {
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
  return std::to_string(bytes) + " bytes";
}

// How a stop shows to a write (none: writes wait as long as they must).
struct StopWatch {
  int wakeFd = -1;
  const volatile std::sig_atomic_t* stopped = nullptr;
};
StopWatch watch;

bool Stopped() { return watch.stopped != nullptr && *watch.stopped != 0; }

// Waits until `fd` takes a write, or a stop has come and it takes none now;
// false then. A file with room (a regular file, a reader keeping up) goes on
// at once.
bool RoomOrNoStop(int fd) {
  for (;;) {
    pollfd p[2] = {{fd, POLLOUT, 0}, {watch.wakeFd, POLLIN, 0}};
    const bool stopped = Stopped();
    const int ready = poll(p, stopped || watch.wakeFd < 0 ? 1 : 2, stopped ? 0 : -1);
    if (ready < 0 && errno == EINTR) continue;  // a stop: look again, without waiting
    if (ready < 0) return true;                 // the write says what is wrong
    if ((p[0].revents & (POLLOUT | POLLERR | POLLHUP | POLLNVAL)) != 0) return true;
    if (stopped || (p[1].revents & POLLIN) != 0) return false;
  }
}

}  // namespace

void WatchForStop(int wakeFd, const volatile std::sig_atomic_t* stopped) { watch = {wakeFd, stopped}; }

std::string Printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u != 0x7F) {
      out += c;
      continue;
    }
    constexpr char kHex[] = "0123456789abcdef";
    out += "\\x";
    out += kHex[u >> 4];
    out += kHex[u & 15];
  }
  return out;
}

bool WriteAll(int fd, std::string_view text) {
  const bool watched = watch.stopped != nullptr;
  // Room for one pipe buffer's worth is what a poll promises: a longer write
  // could wait again.
  constexpr std::size_t kChunk = 4096;
  while (!text.empty()) {
    if (watched && !RoomOrNoStop(fd)) {
      errno = EINTR;
      return false;
    }
    const ssize_t n = write(fd, text.data(), watched && text.size() > kChunk ? kChunk : text.size());
    if (n < 0 && errno == EINTR && !Stopped()) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool ReadWholeFile(const std::string& path, std::size_t maxBytes, std::string& text, std::string& why,
                   FileKinds kinds, std::string_view opening) {
  text.clear();
  const bool regularOnly = kinds == FileKinds::kRegularOnly;
  const bool standardInput = path == "-" && !regularOnly;
  // Without O_NONBLOCK a pipe with no writer would hold the open.
  const int fd = standardInput ? STDIN_FILENO
                               : open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | (regularOnly ? O_NONBLOCK : 0));
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  struct stat st {};
  bool ok = true;
  if (regularOnly && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
    why = "not a regular file";
    ok = false;
  }
  // A directory opens, but its first read fails. A signal that interrupts a
  // read ends it: the program is being stopped.
  char buf[1 << 16];
  int error = 0;
  while (ok && text.size() <= maxBytes) {
    const std::size_t want = text.size() < opening.size() ? opening.size() - text.size() : sizeof buf;
    const ssize_t n = read(fd, buf, want < sizeof buf ? want : sizeof buf);
    if (n < 0) {
      error = errno;
      why = std::strerror(error);
      ok = false;
    }
    if (n <= 0) break;
    text.append(buf, static_cast<std::size_t>(n));
    const std::size_t common = text.size() < opening.size() ? text.size() : opening.size();
    if (text.compare(0, common, opening, 0, common) != 0) break;
  }
  if (!standardInput) close(fd);
  errno = error;
  if (ok && text.size() > maxBytes) {
    why = "longer than " + SizeText(maxBytes);
    ok = false;
  }
  return ok;
}

}  // namespace base
