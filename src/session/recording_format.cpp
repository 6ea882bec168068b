// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Reading recordings: the header, the event lines and where a damaged one
// stops being whole. See recording.h.
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/files.h"
#include "machine/wait.h"
#include "session/recording.h"
#include "session/words.h"

namespace session {
namespace {

constexpr std::uint32_t kDayMs = 24u * 3600u * 1000u;
// No event line comes near this; a longer one is read only as far.
constexpr std::size_t kMaxLine = 4096;

bool Number(std::string_view text, std::uint64_t most, std::uint64_t& v) {
  if (text.empty() || text.size() > 20) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  return ec == std::errc() && end == text.data() + text.size() && v <= most;
}

// A word for a message: at most 40 characters, bytes that do not print as "?".
std::string Shown(std::string_view word) {
  std::string out;
  for (char c : word.substr(0, 40)) out += (c >= 32 && c < 127) ? c : '?';
  if (word.size() > 40) out += "...";
  return "\"" + out + "\"";
}

// Reads one event line; false, with the reason in `why`, when it is none.
bool ParseEvent(std::string_view line, Event& e, std::string& why) {
  const auto w = Words(line);
  if (w.empty()) {
    why = "an empty line";
    return false;
  }
  std::size_t values = 0;
  if (w[0] == "key") {
    e.kind = Event::kKey;
  } else if (w[0] == "time-of-day") {
    e.kind = Event::kTimeOfDay;
  } else if (w[0] == "time") {
    e.kind = Event::kTime;
  } else if (w[0] == "end") {
    e.kind = Event::kEnd;
  } else {
    why = "unknown event " + Shown(w[0]);
    return false;
  }
  values = w.size() - 3;
  const bool counted = e.kind == Event::kKey    ? (values == 1 || values == 2)
                       : e.kind == Event::kTime ? values == 0
                                                : values == 1;
  if (w.size() < 3 || !counted) {
    why = "a " + std::string(w[0]) + " line has the wrong number of words";
    return false;
  }
  if (!Number(w[1], kMaxCount, e.point)) {
    why = Shown(w[1]) + " is not an input point";
    return false;
  }
  if (w[2].size() < 2 || w[2][0] != '@' || !Number(w[2].substr(1), kMaxCount, e.atMs)) {
    why = Shown(w[2]) + " is not a time (@MS)";
    return false;
  }
  std::uint64_t v = 0, scan = 0;
  switch (e.kind) {
    case Event::kKey:
      if (!Number(w[3], 255, v) || (values == 2 && !Number(w[4], 255, scan))) {
        why = "a key code is a number from 0 to 255";
        return false;
      }
      e.key = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(scan)};
      break;
    case Event::kTimeOfDay:
      if (!Number(w[3], kDayMs - 1, v)) {
        why = Shown(w[3]) + " is not a time of day (0 to " + std::to_string(kDayMs - 1) + " ms)";
        return false;
      }
      e.value = static_cast<std::uint32_t>(v);
      break;
    case Event::kTime:
      break;
    case Event::kEnd:
      if (!Number(w[3], 255, v)) {
        why = Shown(w[3]) + " is not an exit code (0 to 255)";
        return false;
      }
      e.value = static_cast<std::uint32_t>(v);
      break;
  }
  return true;
}

}  // namespace

bool LooksLikeRecording(std::string_view text) {
  return text.substr(0, kMagic.size()) == kMagic &&
         (text.size() == kMagic.size() || text[kMagic.size()] == ' ' || text[kMagic.size()] == '\n' ||
          text[kMagic.size()] == '\r' || text[kMagic.size()] == '\t');
}

bool MeantAsRecording(std::string_view text) {
  // A recording cut to nothing while it was written grows again from where
  // its writer is: the file then begins with NUL bytes.
  if (!text.empty() && text[0] == '\0') return true;
  const std::string_view word = text.substr(0, text.find_first_of(" \t\r\n"));
  constexpr std::size_t kSlack = 2;
  if (word.size() + kSlack < kMagic.size() || word.size() > kMagic.size() + kSlack) return false;
  // Edit distance, row by row.
  std::vector<std::size_t> row(kMagic.size() + 1);
  for (std::size_t j = 0; j < row.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= word.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= kMagic.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + (word[i - 1] == kMagic[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row.back() <= kSlack;
}

namespace {

// Reads a recording line by line: its header, then its events up to the
// first line that is not one.
class Checker {
 public:
  explicit Checker(Recording& out) : out_(out) { out_ = Recording{}; }

  // The first line (without its line end); false, with the reason in
  // `error`, when the file is not a recording at all.
  static bool Header(std::string_view header, std::string& error) {
    if (!header.empty() && header.back() == '\r') header.remove_suffix(1);
    if (!header.empty() && header[0] == '\0') {
      error = "a damaged recording (it begins with NUL bytes, as a recording cut short while it was written does)";
      return false;
    }
    if (!LooksLikeRecording(header)) {
      error = "not a recording (its first line is not \"" + std::string(kHeader) + "\")";
      return false;
    }
    std::string_view version = header.substr(kMagic.size());
    while (!version.empty() && (version.front() == ' ' || version.front() == '\t')) version.remove_prefix(1);
    while (!version.empty() && (version.back() == ' ' || version.back() == '\t')) version.remove_suffix(1);
    if (version != kHeader.substr(kMagic.size() + 1)) {
      error = "a recording of version " + Shown(version) + ", which this game cannot play (it plays \"" +
              std::string(kHeader) + "\")";
      return false;
    }
    return true;
  }

  // The next line; true when it is a whole event, given in `e`. `ended`:
  // the line has its line end; `tooLong`: only its start is given.
  bool Line(std::string_view line, bool ended, bool tooLong, Event& e) {
    if (stopped_) return false;
    ++lineNo_;
    if (out_.whole) return Fail("comes after the end line");
    if (!ended) return Fail("cut short (the line has no end)");
    if (tooLong) return Fail("a line longer than " + std::to_string(kMaxLine) + " bytes");
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string why;
    if (!ParseEvent(line, e, why)) return Fail(why);
    if (e.point < point_)
      return Fail("input point " + std::to_string(e.point) + " comes before the previous line's " +
                  std::to_string(point_));
    if (e.atMs < atMs_)
      return Fail("time " + std::to_string(e.atMs) + " ms comes before the previous line's " +
                  std::to_string(atMs_) + " ms");
    point_ = e.point;
    atMs_ = e.atMs;
    e.line = lineNo_;
    ++out_.count;
    out_.last = e;
    if (e.kind == Event::kEnd) out_.whole = true;
    return true;
  }

  // No line is left.
  void Finish() {
    if (stopped_ || out_.whole) return;
    ++lineNo_;
    Fail("the end line is missing (the recording is cut short)");
  }

  bool Stopped() const { return stopped_; }

 private:
  bool Fail(const std::string& why) {
    out_.whole = false;
    out_.stopLine = lineNo_;
    out_.problem = "line " + std::to_string(lineNo_) + ": " + why;
    stopped_ = true;
    return false;
  }
  Recording& out_;
  int lineNo_ = 1;
  std::uint64_t point_ = 0, atMs_ = 0;
  bool stopped_ = false;
};

}  // namespace

bool ParseRecording(std::string_view text, Recording& out, std::string& error) {
  Checker check(out);
  std::size_t eol = text.find('\n');
  if (!Checker::Header(text.substr(0, eol), error)) return false;
  std::size_t pos = eol == std::string_view::npos ? text.size() : eol + 1;
  // One event a line: room for them all at once, not twice what grew.
  out.events.reserve(static_cast<std::size_t>(std::count(text.begin() + static_cast<std::ptrdiff_t>(pos), text.end(), '\n')));
  while (pos < text.size() && !check.Stopped()) {
    eol = text.find('\n', pos);
    const bool ended = eol != std::string_view::npos;
    const std::string_view line = text.substr(pos, ended ? eol - pos : std::string_view::npos);
    pos = ended ? eol + 1 : text.size();
    Event e;
    if (check.Line(line, ended, false, e)) out.events.push_back(e);
  }
  check.Finish();
  return true;
}

// --- a recording read as it is played -----------------------------------------

// The lines of a file from an offset on, read a piece at a time. A line is
// held up to kMaxLine bytes; the rest of a longer one is passed over.
class LineReader {
 public:
  LineReader(int fd, off_t from) : fd_(fd), offset_(from) {}

  // The next line; false at the end of the file or on a failed read
  // (`failed`, errno set). With `briefly`, a line too long is read no
  // further; past the recording's limit, none is.
  bool Next(std::string& line, bool& ended, bool& tooLong, bool briefly = false) {
    line.clear();
    ended = tooLong = false;
    for (;;) {
      if (pos_ == buf_.size() && !Fill()) return !line.empty() || tooLong;
      const std::size_t eol = buf_.find('\n', pos_);
      const std::size_t stop = eol == std::string::npos ? buf_.size() : eol;
      const std::size_t room = kMaxLine - line.size();
      if (stop - pos_ > room) tooLong = true;
      line.append(buf_, pos_, std::min(stop - pos_, room));
      pos_ = stop;
      if (eol == std::string::npos && tooLong && (briefly || total_ > kMaxRecordingBytes)) return true;
      if (eol != std::string::npos) {
        ++pos_;
        ended = true;
        return true;
      }
    }
  }
  std::uint64_t BytesRead() const { return total_; }
  // Where the next line starts in the file.
  off_t Offset() const { return offset_ - static_cast<off_t>(buf_.size() - pos_); }
  // Bytes up to the start of the next line.
  std::uint64_t Consumed() const { return total_ - (buf_.size() - pos_); }
  bool failed = false;

 private:
  bool Fill() {
    buf_.resize(kPiece);
    ssize_t n;
    do n = pread(fd_, buf_.data(), kPiece, offset_);
    while (n < 0 && errno == EINTR);
    if (n < 0) failed = true;
    buf_.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    pos_ = 0;
    if (n <= 0) return false;
    offset_ += n;
    total_ += static_cast<std::uint64_t>(n);
    return true;
  }
  static constexpr std::size_t kPiece = std::size_t{1} << 16;
  int fd_;
  off_t offset_;
  std::string buf_;
  std::size_t pos_ = 0;
  std::uint64_t total_ = 0;
};

class EventFile {
 public:
  EventFile(int fd, off_t from, int lineNo = 1, bool owner = true)
      : fd_(fd), lines_(fd, from), lineNo_(lineNo), owner_(owner) {}
  ~EventFile() {
    if (owner_) close(fd_);
  }
  // A second reader from where this one is, which leaves this one as it is.
  EventFile Ahead() const { return EventFile(fd_, lines_.Offset(), lineNo_, false); }
  EventFile(const EventFile&) = delete;
  EventFile& operator=(const EventFile&) = delete;

  // The next event line, read again; false when it is no longer one (the
  // file changed since it was checked).
  bool Next(Event& e) {
    std::string why;
    bool ended = false, tooLong = false;
    ++lineNo_;
    if (!lines_.Next(line_, ended, tooLong) || !ended || tooLong) return false;
    std::string_view line = line_;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!ParseEvent(line, e, why)) return false;
    e.line = lineNo_;
    return true;
  }

 private:
  int fd_;
  LineReader lines_;
  std::string line_;
  int lineNo_ = 1;
  bool owner_ = true;
};

const Event* Recording::At(std::size_t i) {
  if (i >= count) return nullptr;
  if (!file) return i < events.size() ? &events[i] : nullptr;
  if (i < windowStart) return nullptr;
  while (windowStart + window.size() <= i) {
    Event e;
    if (!file->Next(e)) {
      count = windowStart + window.size();  // what is left cannot be played
      return nullptr;
    }
    window.push_back(e);
  }
  return &window[i - windowStart];
}

std::uint64_t Recording::LastKeyMs(std::size_t i, std::uint64_t point) {
  std::uint64_t lastMs = 0;
  for (; i < count; ++i) {
    const Event* k = file && i >= windowStart + window.size() ? nullptr : At(i);
    if (k == nullptr) break;  // past what is read: looked at below
    if (k->kind != Event::kKey || k->point != point) return lastMs;
    lastMs = k->atMs;
  }
  if (!file || i >= count) return lastMs;
  EventFile ahead = file->Ahead();
  for (Event k; i < count && ahead.Next(k) && k.kind == Event::kKey && k.point == point; ++i) lastMs = k.atMs;
  return lastMs;
}

void Recording::Forget(std::size_t i) {
  while (!window.empty() && windowStart < i) {
    window.pop_front();
    ++windowStart;
  }
}

bool OpenRecordingFile(const std::string& path, Recording& out, std::string& why, bool& regular,
                       bool* unreadable) {
  regular = false;
  bool dummy = false;
  bool& cannot = unreadable != nullptr ? *unreadable : dummy;
  cannot = false;
  if (path == "-") return true;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    regular = cannot = true;  // it cannot be opened: said as for any file
    why = std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return true;
  }
  regular = true;
  LineReader lines(fd, 0);
  std::string line;
  bool ended = false, tooLong = false;
  const bool any = lines.Next(line, ended, tooLong, true);
  std::string error;
  if (lines.failed) {
    cannot = true;
    why = std::strerror(errno);
    close(fd);
    return false;
  }
  // A file too long is refused as such once it begins as a recording.
  if (static_cast<std::uint64_t>(st.st_size) > kMaxRecordingBytes && line.substr(0, kMagic.size()) == kMagic) {
    cannot = true;
    why = "longer than 64 MiB";
    close(fd);
    return false;
  }
  if (!Checker::Header(any ? line : std::string(), error)) {
    close(fd);
    why = error;
    return false;
  }
  const auto headerBytes = lines.Consumed();
  Checker check(out);
  Event e;
  while (!lines.failed && !check.Stopped() && lines.BytesRead() <= kMaxRecordingBytes &&
         lines.Next(line, ended, tooLong))
    check.Line(line, ended, tooLong, e);
  if (lines.failed) {
    cannot = true;
    why = std::strerror(errno);
    close(fd);
    return false;
  }
  if (static_cast<std::uint64_t>(st.st_size) > kMaxRecordingBytes || lines.BytesRead() > kMaxRecordingBytes) {
    cannot = true;
    why = "longer than 64 MiB";
    close(fd);
    return false;
  }
  check.Finish();
  out.file = std::make_shared<EventFile>(fd, static_cast<off_t>(headerBytes));
  return true;
}

bool ReadRecordingFile(const std::string& path, std::string& text, std::string& why) {
  if (base::ReadWholeFile(path, kMaxRecordingBytes, text, why, base::FileKinds::kAny, kMagic)) return true;
  // Only the stop signals interrupt a call: the stop ends the program here.
  if (errno == EINTR) machine::LookForEvent();
  return false;
}

}  // namespace session
