// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The size of a whole game's recording as the page puts it in a link:
// gzip-compressed (at zlib's default level, as the browsers' own
// CompressionStream does) and in base64url. A game of over 9 minutes, at
// "1. Very Slow" with some five keys a second, must fit in a link the
// roomier chat programs take in one message (40,000 characters, the page's
// address included).
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "base/keys.h"
#include "devices/script/device_script.h"
#include "machine/graphics.h"
#include "shell/program.h"
#include "support/scratch.h"

namespace fs = std::filesystem;

namespace {

std::string Gzip(const std::string& text) {
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
  std::string out(deflateBound(&z, text.size()) + 32, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

std::size_t Base64urlLength(std::size_t bytes) { return (bytes * 4 + 2) / 3; }  // without padding

// Steers each piece away from the middle column, where a full column ends
// the game, by bursts of moves to one side and the other, and turns now and
// then; once the game is over and the main menu back, "4. Quit".
class Player {
 public:
  explicit Player(std::uint64_t startMs) : at_(startMs) {}

  bool Next(std::uint64_t& atMs, devices::KeyPress& key) {
    using base::NamedKey;
    const bool game = GameScreenShown();
    seen_ = seen_ || game;
    if (seen_ && !game) {
      static const NamedKey kQuit[] = {NamedKey::kDown, NamedKey::kDown, NamedKey::kDown, NamedKey::kEnter};
      if (quitting_ == 4) return false;
      key = base::PressOf(kQuit[quitting_++]);
      atMs = (at_ += 300);
      return true;
    }
    seed_ = seed_ * 1103515245u + 12345u;
    const unsigned r = (seed_ >> 16) % 16;
    const bool left = (at_ / 4000) % 2 == 0;
    key = r < 3 ? devices::script::Char(' ') : base::PressOf(left == (r < 12) ? NamedKey::kLeft : NamedKey::kRight);
    atMs = (at_ += 170 + (seed_ >> 8) % 90);
    return true;
  }

 private:
  // The well's left edge, which only the play screen draws.
  static bool GameScreenShown() {
    for (int y = 78; y <= 442; ++y)
      if (machine::PixelAt(198, y) != 5) return false;
    return true;
  }
  std::uint64_t at_;
  unsigned seed_ = 7;
  bool seen_ = false;
  int quitting_ = 0;
};

TEST(RecordingLink, ANineMinuteGameFitsInALinkAChatProgramTakes) {
  const fs::path file = support::ScratchFolder() / "game.rec";
  devices::script::Reset();
  devices::script::SetTimeOfDay(10u * 3600u * 1000u);
  std::uint64_t t = 300;
  devices::script::PushKeyAt(t, devices::script::Char(13));          // the title
  devices::script::PushKeyAt(t += 500, devices::script::Char(13));   // "1. Play the game"
  devices::script::PushKeyAt(t += 300, devices::script::Char(13));   // "1. Very Slow"
  Player player(t);
  devices::script::FeedKeysFrom([&player](std::uint64_t& atMs, devices::KeyPress& key) { return player.Next(atMs, key); });
  ASSERT_EQ(shell::RunRecorded(file.string(), true), 0) << devices::script::ErrorText();
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  const std::string text = s.str();
  devices::script::Reset();

  // The game: from its first fall step to its last.
  const std::size_t first = text.find("\ntime "), last = text.rfind("\ntime ");
  ASSERT_NE(first, std::string::npos);
  const auto msAt = [&text](std::size_t line) { return std::stoull(text.substr(text.find('@', line) + 1)); };
  const double minutes = static_cast<double>(msAt(last) - msAt(first)) / 60000.0;
  const std::size_t packed = Gzip(text).size();
  const std::size_t link = Base64urlLength(packed);
  std::printf("a game of %.1f minutes: a recording of %zu bytes, %zu gzipped, a link part of %zu characters\n",
              minutes, text.size(), packed, link);
  EXPECT_GE(minutes, 9.0) << "the game ended too soon to measure";
  EXPECT_LT(link + 100, 40000u) << "over what a chat message takes";
}

}  // namespace
