// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Reading key scripts and times of day. See replay.h.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <set>

#include "base/files.h"
#include "base/keys.h"
#include "session/recording.h"
#include "session/words.h"
#include "replay.h"

namespace replay {
namespace {

// A line's words, up to a comment: a word that starts with "#" begins one,
// and it runs to the line's end.
std::vector<std::string_view> ScriptWords(std::string_view line) {
  std::vector<std::string_view> words = session::Words(line);
  words.erase(std::find_if(words.begin(), words.end(), [](std::string_view w) { return w[0] == '#'; }), words.end());
  return words;
}

// A whole number in decimal; `tooLarge` tells digits past 64 bits apart
// from a word that is no number at all.
std::optional<std::uint64_t> Number(std::string_view text, bool* tooLarge = nullptr) {
  std::uint64_t v = 0;
  if (tooLarge) *tooLarge = false;
  if (text.empty()) return std::nullopt;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (end != text.data() + text.size()) return std::nullopt;
  if (ec == std::errc::result_out_of_range && tooLarge) *tooLarge = true;
  if (ec != std::errc()) return std::nullopt;
  return v;
}

bool GoodMarkName(std::string_view name) {
  if (name.empty() || name[0] == '.' || name.size() > kMaxMarkName) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.';
  });
}

const std::string kPastTheEnd =
    "is past the last time a script may use, " + std::to_string(kLastTimeMs) + " ms";

// The times and counts after a key or a mark: "@MS" (absolute), "+MS"
// (after the previous key) and "*N" (keys only).
struct Modifiers {
  std::optional<std::uint64_t> atMs;
  std::uint64_t repeat = 1;
  std::string error;
};

Modifiers ReadModifiers(const std::vector<std::string_view>& words, std::size_t from,
                        std::uint64_t previousMs, bool allowRepeat) {
  Modifiers m;
  bool timed = false, repeated = false;
  for (std::size_t i = from; i < words.size(); ++i) {
    const std::string_view w = words[i];
    bool tooLarge = false;
    const auto value = Number(w.substr(1), &tooLarge);
    const bool isTime = (w[0] == '@' || w[0] == '+') && !timed;
    const bool isRepeat = w[0] == '*' && allowRepeat && !repeated;
    if (isTime && (tooLarge || (value && *value > kLastTimeMs))) {
      m.error = Quoted(w) + " " + kPastTheEnd;
      return m;
    }
    if (isRepeat && (tooLarge || (value && *value > kMaxRepeat))) {
      m.error = Quoted(w) + " types more than " + std::to_string(kMaxRepeat) +
                " presses, the most one line may";
      return m;
    }
    if (isTime && value) {
      // Both at most kLastTimeMs: the sum cannot wrap.
      m.atMs = w[0] == '@' ? *value : previousMs + *value;
      timed = true;
    } else if (isRepeat && value && *value >= 1) {
      m.repeat = *value;
      repeated = true;
    } else {
      m.error = "unexpected " + Quoted(w);
      return m;
    }
  }
  if (m.atMs && *m.atMs > kLastTimeMs) m.error = "the time " + kPastTheEnd;
  return m;
}

std::string LineError(int line, const std::string& what) {
  return "line " + std::to_string(line) + ": " + what;
}

// The line at `pos` (without its line end); `pos` moves past it, beyond
// the text's end after the last line.
std::string_view NextLine(std::string_view text, std::size_t& pos) {
  std::size_t end = text.find('\n', pos);
  if (end == std::string_view::npos) end = text.size();
  const std::string_view line = text.substr(pos, end - pos);
  pos = end + 1;
  return line;
}

// One line of a script: nothing (blank, or a comment), a mark or a key.
struct ScriptLine {
  enum Kind : std::uint8_t { kNothing, kMark, kKey } kind = kNothing;
  std::string_view name;               // a mark's
  std::optional<std::uint64_t> atMs;   // a key's first press (always set), a mark's moment
  std::uint64_t repeat = 1;            // a key's presses
  machine::KeyPress press;
  std::string error;
};

// Reads one line after keys whose last press came at `previousMs` (none
// yet when `firstKey`).
ScriptLine ReadLine(std::string_view line, std::uint64_t previousMs, bool firstKey) {
  ScriptLine l;
  const auto words = ScriptWords(line);
  if (words.empty()) return l;
  const bool isMark = words[0] == "mark";
  const Modifiers m = ReadModifiers(words, isMark ? 2 : 1, previousMs, !isMark);
  auto fail = [&l](const std::string& what) {
    l.error = what;
    return l;
  };
  if (isMark) {
    if (words.size() < 2) return fail("a mark needs a name");
    l.name = words[1];
    if (!GoodMarkName(l.name))
      return fail(Quoted(l.name) + " cannot name a picture (up to " + std::to_string(kMaxMarkName) +
                  " letters, digits, \"-\", \"_\" and \".\")");
    if (!m.error.empty()) return fail(m.error);
    l.kind = ScriptLine::kMark;
    l.atMs = m.atMs;
    return l;
  }
  const auto press = KeyByName(words[0]);
  if (!press) return fail("unknown key " + Quoted(words[0]));
  if (!m.error.empty()) return fail(m.error);
  // A key without a time is typed 1 ms after the one before it, so a long
  // run of them never floods the keyboard queue.
  const std::uint64_t at = m.atMs.value_or(firstKey ? 0 : previousMs + 1);
  if (at < previousMs)
    return fail("time " + std::to_string(at) + " ms comes before the previous key's " + std::to_string(previousMs) +
                " ms");
  // Neither term is past kLastTimeMs (nor kMaxRepeat), so this cannot wrap.
  if (at + (m.repeat - 1) > kLastTimeMs) return fail("the key " + kPastTheEnd);
  l.kind = ScriptLine::kKey;
  l.atMs = at;
  l.repeat = m.repeat;
  l.press = *press;
  return l;
}

}  // namespace

std::string Quoted(std::string_view word) {
  constexpr std::size_t kMost = 40;
  static const char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  std::size_t shown = 0;
  for (std::size_t i = 0; i < word.size(); ++i) {
    const auto c = static_cast<unsigned char>(word[i]);
    const std::size_t width = (c >= 32 && c < 127) ? 1 : 4;
    if (shown + width > kMost) {
      out += "...";
      break;
    }
    if (width == 1) {
      out += static_cast<char>(c);
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
    shown += width;
  }
  return out + "\"";
}

std::optional<machine::KeyPress> KeyByName(std::string_view name) {
  if (name.size() == 1) {
    const auto c = static_cast<unsigned char>(name[0]);
    if (c > 32 && c < 127) return machine::KeyPress{c, 0};
    return std::nullopt;
  }
  if (const auto named = base::NamedKeyByName(name)) return base::PressOf(*named);
  return std::nullopt;
}

ParseResult ParseScript(std::string text) {
  ParseResult result;
  Script& s = result.script;
  std::set<std::string, std::less<>> names;
  std::uint64_t previousMs = 0;  // the last press so far
  int lineNo = 0;
  for (std::size_t pos = 0; pos <= text.size();) {
    const ScriptLine l = ReadLine(NextLine(text, pos), previousMs, s.presses == 0);
    ++lineNo;
    if (!l.error.empty()) return {{}, LineError(lineNo, l.error)};
    if (l.kind == ScriptLine::kMark) {
      if (!names.insert(std::string(l.name)).second)
        return {{}, LineError(lineNo, "the mark " + Quoted(l.name) + " is already taken")};
      s.marks.push_back({std::string(l.name), s.presses, l.atMs, lineNo});
    } else if (l.kind == ScriptLine::kKey) {
      s.presses += l.repeat;
      previousMs = *l.atMs + (l.repeat - 1);
    }
  }
  s.text = std::move(text);
  return result;
}

bool KeyCursor::Next(std::uint64_t& atMs, machine::KeyPress& press) {
  while (left_ == 0) {
    if (pos_ > text_.size()) return false;
    // The script was read whole before: its lines are known to be good.
    const ScriptLine l = ReadLine(NextLine(text_, pos_), previousMs_, given_ == 0);
    if (l.kind != ScriptLine::kKey) continue;
    left_ = l.repeat;
    press_ = l.press;
    previousMs_ = *l.atMs - 1;  // the first press comes at the line's time
  }
  --left_;
  atMs = ++previousMs_;
  press = press_;
  ++given_;
  return true;
}

std::optional<ScriptMark> ParseTimedMark(std::string_view text, std::string& error) {
  const std::size_t at = text.rfind('@');
  const std::string_view name = text.substr(0, at == std::string_view::npos ? text.size() : at);
  if (at == std::string_view::npos) {
    error = Quoted(text) + " has no time (NAME@MS)";
    return std::nullopt;
  }
  if (!GoodMarkName(name)) {
    error = Quoted(name) + " cannot name a picture (up to " + std::to_string(kMaxMarkName) +
            " letters, digits, \"-\", \"_\" and \".\")";
    return std::nullopt;
  }
  bool tooLarge = false;
  const auto ms = Number(text.substr(at + 1), &tooLarge);
  if (!ms || *ms > kLastTimeMs) {
    error = Quoted(text.substr(at)) + (tooLarge || ms ? " " + kPastTheEnd : std::string(" is not a time (@MS)"));
    return std::nullopt;
  }
  ScriptMark m;
  m.name = std::string(name);
  m.atMs = *ms;
  return m;
}

std::optional<std::uint32_t> ParseTimeOfDay(std::string_view text) {
  std::vector<std::string_view> parts;
  for (std::size_t pos = 0;;) {
    const std::size_t colon = text.find(':', pos);
    parts.push_back(text.substr(pos, colon == std::string_view::npos ? colon : colon - pos));
    if (colon == std::string_view::npos) break;
    pos = colon + 1;
  }
  if (parts.size() < 2 || parts.size() > 3) return std::nullopt;
  std::uint64_t ms = 0;
  if (parts.size() == 3) {
    const std::size_t dot = parts[2].find('.');
    if (dot != std::string_view::npos) {
      const std::string_view frac = parts[2].substr(dot + 1);
      const auto f = Number(frac);
      if (!f || frac.size() > 3) return std::nullopt;
      ms = *f;
      for (std::size_t i = frac.size(); i < 3; ++i) ms *= 10;
      parts[2] = parts[2].substr(0, dot);
    }
  }
  const std::uint64_t limits[3] = {23, 59, 59};
  std::uint64_t seconds = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    std::uint64_t v = 0;
    if (i < parts.size()) {
      const auto n = Number(parts[i]);
      if (!n || parts[i].size() > 2 || *n > limits[i]) return std::nullopt;
      v = *n;
    }
    seconds = seconds * 60 + v;
  }
  return static_cast<std::uint32_t>(seconds * 1000 + ms);
}

}  // namespace replay
