// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// A test that runs again in a process of its own, started with an
// environment of its own: for what a program reads from its environment as
// it starts. SDL reads its environment once, so a change made in a running
// test may go unseen; a new process sees it from the start.
//
//   TEST(Suite, Name) {
//     if (support::InOwnProcess()) { ...; std::_Exit(code); }
//     const auto run = support::RunInOwnProcess({"SDL_VIDEODRIVER=", "DISPLAY"});
//     EXPECT_EQ(run.exitCode, code);
//   }
#pragma once
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/scratch.h"

extern char** environ;

namespace support {

inline constexpr const char* kOwnProcessVariable = "MOZ_TEST_OWN_PROCESS";

inline std::string RunningTestName() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return info ? std::string(info->test_suite_name()) + "." + info->name() : "";
}

// True in the process that RunInOwnProcess started for this test.
inline bool InOwnProcess() {
  const char* which = std::getenv(kOwnProcessVariable);
  return which != nullptr && which == RunningTestName();
}

struct OwnProcessRun {
  int exitCode = -1;  // -1: it did not exit (a signal ended it)
  std::string err;    // what it wrote to standard error
};

// Runs this test program again for the running test alone, with this
// environment changed by `changes` ("NAME=VALUE" sets NAME, "NAME" alone
// removes it), and waits for it.
inline OwnProcessRun RunInOwnProcess(const std::vector<std::string>& changes) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    bool changed = name == kOwnProcessVariable;
    for (const std::string& c : changes) changed = changed || c.substr(0, c.find('=')) == name;
    if (!changed) env.push_back(entry);
  }
  for (const std::string& c : changes)
    if (c.find('=') != std::string::npos) env.push_back(c);
  env.push_back(std::string(kOwnProcessVariable) + "=" + RunningTestName());

  const std::filesystem::path dir = ScratchFolder();
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::vector<std::string> args = {self, "--gtest_filter=" + RunningTestName()};
#ifdef MOZ_TEST_EMULATOR
  // A cross build's test program runs under the emulator that runs this one.
  if (const std::string emulator = MOZ_TEST_EMULATOR; !emulator.empty()) args.insert(args.begin(), emulator);
#endif
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, (dir / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&files, STDERR_FILENO, (dir / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  OwnProcessRun run;
  const int failed = posix_spawnp(&pid, args[0].c_str(), &files, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&files);
  if (failed != 0) {
    ADD_FAILURE() << "cannot start " << args[0] << ": " << std::strerror(failed);
    return run;
  }
  int status = 0;
  if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  std::ifstream err(dir / "err", std::ios::binary);
  run.err.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
  return run;
}

}  // namespace support
