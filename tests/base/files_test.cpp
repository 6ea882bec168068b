// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Whole files in and out: the reader's cap and the kinds of file it takes,
// and the write that goes on to the end or says why not.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "base/files.h"
#include "support/files.h"

namespace {

namespace fs = std::filesystem;
using base::FileKinds;

TEST(WholeFile, ReadsUpToItsCapAndSaysWhyNot) {
  const fs::path dir = support::ScratchFolder();
  support::WriteFile(dir / "ten", "0123456789");
  // One byte past a cap of the reader's own buffer: the byte comes in a read of its own.
  support::WriteFile(dir / "buffer-and-one", std::string((64 << 10) + 1, 'x'));
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
  const struct {
    std::string path;
    std::size_t most;
    FileKinds kinds;
    bool read;
    const char* why;
  } cases[] = {
      {"ten", 10, FileKinds::kAny, true, ""},
      {"ten", 10, FileKinds::kRegularOnly, true, ""},
      {"ten", 9, FileKinds::kAny, false, "longer than 9 bytes"},
      {"buffer-and-one", (64 << 10) + 1, FileKinds::kAny, true, ""},
      {"buffer-and-one", 64 << 10, FileKinds::kAny, false, "longer than 64 KiB"},
      {"missing", 10, FileKinds::kAny, false, "No such file or directory"},
      {".", 10, FileKinds::kAny, false, "Is a directory"},
      {".", 10, FileKinds::kRegularOnly, false, "not a regular file"},
      // No writer will come: refused at once, not waited for.
      {"pipe", 10, FileKinds::kRegularOnly, false, "not a regular file"},
  };
  for (const auto& c : cases) {
    std::string text = "left over", why;
    EXPECT_EQ(base::ReadWholeFile((dir / c.path).string(), c.most, text, why, c.kinds), c.read) << c.path;
    EXPECT_EQ(why, c.why) << c.path;
    if (c.read) {
      EXPECT_EQ(text.size(), c.path == "ten" ? 10u : (64u << 10) + 1) << c.path;
    } else if (std::string(c.why).rfind("longer", 0) == 0) {
      EXPECT_GT(text.size(), c.most) << "a file too long shows it";
    }
  }
  std::string text, why;
  EXPECT_FALSE(base::ReadWholeFile("/dev/zero", 1 << 20, text, why));
  EXPECT_EQ(why, "longer than 1 MiB") << "an endless file stops at its cap";
  // With an opening: read whole when it begins so, else only the opening's length.
  const std::pair<const char*, const char*> openings[] = {{"0123", "0123456789"}, {"0124", "0123"}, {"01234567890", "0123456789"}};
  for (const auto& [opening, read] : openings) {
    EXPECT_TRUE(base::ReadWholeFile((dir / "ten").string(), 10, text, why, FileKinds::kAny, opening)) << opening;
    EXPECT_EQ(text, read) << opening;
  }
  EXPECT_TRUE(base::ReadWholeFile("/dev/zero", 1 << 20, text, why, FileKinds::kAny, "mozaikon"));
  EXPECT_EQ(text.size(), 8u) << "an endless file that is not what was asked for";
}

TEST(WholeFile, WritesEverythingOrSaysWhy) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const std::string text(60000, 'x');  // within a pipe's buffer, in more than one write on some systems
  EXPECT_TRUE(base::WriteAll(ends[1], text));
  close(ends[1]);
  std::string back;
  char buf[4096];
  for (ssize_t n; (n = read(ends[0], buf, sizeof buf)) > 0;) back.append(buf, static_cast<std::size_t>(n));
  close(ends[0]);
  EXPECT_EQ(back, text);

  // A disk that is full: a file size limit of no bytes stands in for it.
  const int file = open((support::ScratchFolder() / "full").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(file, 0);
  {
    const support::FileSizeLimit full(0);
    errno = 0;
    EXPECT_FALSE(base::WriteAll(file, "x"));
    EXPECT_EQ(errno, EFBIG);
  }
  close(file);
}

// A name in a message shows what it holds: control characters and DEL as
// \xNN, everything else (UTF-8 too) as it is.
TEST(PrintableText, EscapesOnlyControlCharacters) {
  const std::pair<std::string, std::string> cases[] = {
      {"/home/ann/Pictures", "/home/ann/Pictures"},
      {"/home/\x1b[31mred", "/home/\\x1b[31mred"},
      {"a\nb\tc\rd", "a\\x0ab\\x09c\\x0dd"},
      {std::string("nul\0end", 7), "nul\\x00end"},
      {"del\x7f", "del\\x7f"},
      {"caf\xc3\xa9 \\ \"", "caf\xc3\xa9 \\ \""},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(base::Printable(text), shown) << shown;
}

// Every read gives its file back, whatever it found: a long run of them
// leaves the program with the files it had.
TEST(WholeFile, EveryReadClosesItsFile) {
  const auto dir = support::ScratchFolder();
  support::WriteFile(dir / "small", "12345");
  support::WriteFile(dir / "long", std::string(100, 'x'));
  const auto openFiles = [] {
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
  };
  const int before = openFiles();
  for (int i = 0; i < 50; ++i) {
    std::string text, why;
    base::ReadWholeFile(dir / "small", 10, text, why);
    base::ReadWholeFile(dir / "long", 10, text, why);
    base::ReadWholeFile(dir, 10, text, why, base::FileKinds::kRegularOnly);
    base::ReadWholeFile(dir / "long", 1000, text, why, base::FileKinds::kAny, "mozaikon");
  }
  EXPECT_EQ(openFiles(), before);
  std::filesystem::remove_all(dir);
}

}  // namespace
