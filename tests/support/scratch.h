// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Scratch folders for tests: a fresh empty folder for the running test,
// removed when the test ends; a failed test keeps its folders and names
// them on standard error, so that what it wrote can be looked at. And what
// stands in for the machine's own device files: a FIFO in a scratch folder
// (for a pipe to another program, or /dev/null) and a file size limit (for
// a full disk).
//
//   const std::filesystem::path dir = support::ScratchFolder();
#pragma once
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace support {

namespace scratch_detail {

// Removes the folders made during a test once it has ended (those made
// outside any test at the end of the program), unless it failed.
class Sweeper : public ::testing::EmptyTestEventListener {
 public:
  static Sweeper& Get() {
    static Sweeper* sweeper = [] {
      auto* s = new Sweeper;  // the listener list owns it
      ::testing::UnitTest::GetInstance()->listeners().Append(s);
      return s;
    }();
    return *sweeper;
  }
  void Add(const std::filesystem::path& dir) { folders_.push_back(dir); }

  void OnTestEnd(const ::testing::TestInfo& test) override {
    Sweep(test.result()->Failed(), std::string(test.test_suite_name()) + "." + test.name());
  }
  void OnTestProgramEnd(const ::testing::UnitTest& run) override { Sweep(run.Failed(), "this test program"); }

 private:
  void Sweep(bool failed, const std::string& who) {
    for (const auto& dir : folders_) {
      if (failed) {
        std::fprintf(stderr, "[   KEPT   ] %s failed: its scratch folder %s is kept\n", who.c_str(), dir.c_str());
        continue;
      }
      std::error_code ignored;
      std::filesystem::remove_all(dir, ignored);
    }
    folders_.clear();
  }
  std::vector<std::filesystem::path> folders_;
};

}  // namespace scratch_detail

// A new empty folder under the test's temporary folder, named after the
// test; gone when the test passes.
inline std::filesystem::path ScratchFolder() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = "moz-" + std::string(info ? info->name() : "scratch") + "-XXXXXX";
  for (char& c : name)
    if (c == '/') c = '_';
  std::string pattern = (std::filesystem::path(::testing::TempDir()) / name).string();
  if (mkdtemp(pattern.data()) == nullptr) {
    ADD_FAILURE() << "no scratch folder at " << pattern;
    return pattern;
  }
  scratch_detail::Sweeper::Get().Add(pattern);
  return pattern;
}

// While it lives, no file of this process grows past `bytes`: a write
// beyond fails with EFBIG ("File too large"), as one on a full disk fails
// with ENOSPC. SIGXFSZ is ignored meanwhile, so the write fails instead of
// the process ending.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    signal_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, signal_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*signal_)(int) = SIG_DFL;
};

// Runs `body` in a child process (fork) under a FileSizeLimit of `bytes`,
// where the limit cannot reach the test program, and waits for it: the
// child's exit code (body's value), or 128 and the signal that ended it.
inline int ExitUnderFileSizeLimit(rlim_t bytes, const std::function<int()>& body) {
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    const FileSizeLimit limit(bytes);
    _exit(body());
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A FIFO at `path` whose reader (a thread of its own) takes in everything
// written to it until the writer closes it; Read() waits for that.
class DrainedFifo {
 public:
  explicit DrainedFifo(std::filesystem::path path) : path_(std::move(path)) {
    EXPECT_EQ(mkfifo(path_.c_str(), 0600), 0) << path_;
    reader_ = std::thread([this] {
      const int fd = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) return;
      char buf[4096];
      for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) got_.append(buf, static_cast<std::size_t>(n));
      close(fd);
    });
  }
  ~DrainedFifo() { Read(); }
  DrainedFifo(const DrainedFifo&) = delete;
  DrainedFifo& operator=(const DrainedFifo&) = delete;
  const std::filesystem::path& path() const { return path_; }

  // What was written, once the writer has closed; a reader still waiting
  // for a writer is let go first.
  const std::string& Read() {
    if (reader_.joinable()) {
      const int fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) close(fd);
      reader_.join();
    }
    return got_;
  }

 private:
  std::filesystem::path path_;
  std::string got_;
  std::thread reader_;
};

}  // namespace support
