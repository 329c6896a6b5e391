// Programs of ours run as child processes, stopped as a user or the system would stop them.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "test_support.h"

extern "C" char** environ;

namespace detonia::test {

class ChildProcess {
 public:
  // `arguments` starts with the program. With a folder, the child works there and its console
  // output goes to the files "console.out" and "errors.out" in it; `environment` is added to ours.
  explicit ChildProcess(const std::vector<std::string>& arguments, const TempDir* dir = nullptr,
                        const std::vector<std::string>& environment = {}) {
    // Everything the child needs is made before the fork.
    std::vector<std::string> words(arguments);
    std::vector<std::string> settings(environment);
    for (char** entry = environ; *entry; ++entry) settings.emplace_back(*entry);
    std::vector<char*> argv = Pointers(words);
    std::vector<char*> envp = Pointers(settings);
    const std::string folder = dir ? dir->Path().string() : std::string();
    const std::string console = dir ? (*dir / "console.out").string() : std::string();
    const std::string errors = dir ? (*dir / "errors.out").string() : std::string();
    console_ = console;
    pid_ = fork();
    if (pid_ == 0) {
      if (dir) {
        const int out = open(console.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0 ||
            chdir(folder.c_str()) != 0)
          _exit(126);
      }
      execve(argv[0], argv.data(), envp.data());
      _exit(127);
    }
  }
  ~ChildProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  void Signal(int signal) const { kill(pid_, signal); }
  // Waits for the end; the exit status, or -1 when it did not exit by itself.
  int Wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Asks it to stop as a user would and returns its exit status.
  int Stop() {
    Signal(SIGTERM);
    return Wait();
  }
  // Waits, generously, until its console shows `text`; returns all it has shown.
  std::string ConsoleOnceItShows(const std::string& text) const {
    std::string shown;
    for (int round = 0; round < 2000 && shown.find(text) == std::string::npos; ++round) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      std::ifstream in(console_, std::ios::binary);
      shown.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return shown;
  }

 private:
  static std::vector<char*> Pointers(std::vector<std::string>& words) {
    std::vector<char*> pointers;
    for (std::string& word : words) pointers.push_back(word.data());
    pointers.push_back(nullptr);
    return pointers;
  }

  pid_t pid_ = -1;
  std::string console_;
};

#ifdef DETONIA_GAME
// A headless client of the game that writes its state and trace into `dir` under its name.
inline std::vector<std::string> HeadlessClient(uint16_t port, const std::string& name, const test::TempDir& dir) {
  return {DETONIA_GAME, "--join", "127.0.0.1:" + std::to_string(port), "--name", name, "--headless",
          "--state", (dir / (name + ".state")).string(), "--trace", (dir / (name + ".trace")).string(),
          "--full-area"};
}
#endif

}  // namespace detonia::test
