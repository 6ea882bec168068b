// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Reading recordings: the header, the event lines and where a damaged one
// stops being whole. See recording.h.
#include <algorithm>
#include <cerrno>
#include <charconv>

#include "base/files.h"
#include "machine/wait.h"
#include "session/recording.h"
#include "session/words.h"

namespace session {
namespace {

// Turns the text of a recording into a list of events and finds the line where a damaged one stops
// being whole. ParseRecording checks the header, then gives each line to ParseEvent, which takes
// its numbers through Number; the rules between lines (order of points and times, nothing after
// the end line) are kept in ParseRecording itself. A bad header returns false with `error`; a bad
// line still returns true, with `whole` false and the events before it kept. MeantAsRecording is
// the looser test, for a misspelt first word.
constexpr std::uint32_t kDayMs = 24u * 3600u * 1000u;

bool Number(std::string_view text, std::uint64_t most, std::uint64_t& v) {
  // 20 digits are the most a 64-bit number can have. Leading zeros pass, so "007" is 7.
  if (text.empty() || text.size() > 20) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  // A 20-digit number can still overflow, which `ec` reports. `v` may already be written when
  // `most` refuses it, so callers use it only after true.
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
  // `e` is filled as the checks pass, so after a false it may be half set; ParseRecording then
  // drops it.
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
  // Under three words this wraps round to a huge count, which no kind accepts; the test below
  // refuses the line before w[1] or w[2] is touched. "key 5 @120 13 28" has five words, so two
  // values.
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
  // The "@" is required, and so is a digit after it: "@1500" gives 1500.
  if (w[2].size() < 2 || w[2][0] != '@' || !Number(w[2].substr(1), kMaxCount, e.atMs)) {
    why = Shown(w[2]) + " is not a time (@MS)";
    return false;
  }
  std::uint64_t v = 0, scan = 0;
  switch (e.kind) {
    case Event::kKey:
      // w[4] is read only when there are two values; without it `scan` stays 0.
      if (!Number(w[3], 255, v) || (values == 2 && !Number(w[4], 255, scan))) {
        why = "a key code is a number from 0 to 255";
        return false;
      }
      e.key = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(scan)};
      break;
    case Event::kTimeOfDay:
      // The last time of day taken is 86399999; 86400000 would be the next midnight.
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
  // The magic must end as a word: a longer word that merely starts with it is refused. The size
  // test comes before the index, which would otherwise run past the end.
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
  // Each letter of difference in length costs at least one edit, so such a word can't pass, and a
  // long one is dropped before the table is worked out. The slack is added on the left because an
  // unsigned subtraction could wrap.
  if (word.size() + kSlack < kMagic.size() || word.size() > kMagic.size() + kSlack) return false;
  // Edit distance, row by row.
  std::vector<std::size_t> row(kMagic.size() + 1);
  // Row 0: making the first j letters of the magic out of nothing takes j insertions.
  for (std::size_t j = 0; j < row.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= word.size(); ++i) {
    // One row serves for the whole table, so the value up and to the left is saved here before it
    // is overwritten.
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= kMagic.size(); ++j) {
      const std::size_t above = row[j];
      // The cheapest of dropping a letter of the word, adding one of the magic, or changing one
      // into the other (free when they match). Two neighbouring letters swapped cost 2, which
      // still passes.
      row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + (word[i - 1] == kMagic[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row.back() <= kSlack;
}

bool ParseRecording(std::string_view text, Recording& out, std::string& error) {
  out = Recording{};
  std::size_t eol = text.find('\n');
  std::string_view header = text.substr(0, eol);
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
  // Blanks round the version are trimmed already, so several between magic and version do no harm.
  if (version != kHeader.substr(kMagic.size() + 1)) {
    error = "a recording of version " + Shown(version) + ", which this game cannot play (it plays \"" +
            std::string(kHeader) + "\")";
    return false;
  }
  int lineNo = 1;
  std::uint64_t point = 0, atMs = 0;
  // Returns true because a damaged recording is still a result: callers must look at `whole`, not
  // only at the return value.
  auto fail = [&](const std::string& why) {
    out.whole = false;
    out.stopLine = lineNo;
    out.problem = "line " + std::to_string(lineNo) + ": " + why;
    return true;
  };
  std::size_t pos = eol == std::string_view::npos ? text.size() : eol + 1;
  // One event a line: room for them all at once, not twice what grew.
  out.events.reserve(static_cast<std::size_t>(std::count(text.begin() + static_cast<std::ptrdiff_t>(pos), text.end(), '\n')));
  while (pos < text.size()) {
    ++lineNo;
    if (out.whole) return fail("comes after the end line");
    eol = text.find('\n', pos);
    // A last line without its line end is refused even if it would parse: "@12" may be the start
    // of "@1200".
    if (eol == std::string_view::npos) return fail("cut short (the line has no end)");
    std::string_view line = text.substr(pos, eol - pos);
    pos = eol + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    Event e;
    std::string why;
    if (!ParseEvent(line, e, why)) return fail(why);
    // Equal points and times are allowed; only going back is refused.
    if (e.point < point)
      return fail("input point " + std::to_string(e.point) + " comes before the previous line's " +
                  std::to_string(point));
    if (e.atMs < atMs)
      return fail("time " + std::to_string(e.atMs) + " ms comes before the previous line's " +
                  std::to_string(atMs) + " ms");
    point = e.point;
    atMs = e.atMs;
    e.line = lineNo;
    out.events.push_back(e);
    if (e.kind == Event::kEnd) out.whole = true;
  }
  if (!out.whole) {
    ++lineNo;
    fail("the end line is missing (the recording is cut short)");
  }
  return true;
}

bool ReadRecordingFile(const std::string& path, std::string& text, std::string& why) {
  if (base::ReadWholeFile(path, kMaxRecordingBytes, text, why, base::FileKinds::kAny, kMagic)) return true;
  // Only the stop signals interrupt a call: the stop ends the program here.
  if (errno == EINTR) machine::LookForEvent();
  return false;
}

}  // namespace session
