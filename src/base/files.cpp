// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Whole files in and out. See files.h.
#include "base/files.h"

#include <fcntl.h>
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

}  // namespace

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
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
