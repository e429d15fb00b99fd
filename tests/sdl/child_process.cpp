#include "sdl/child_process.h"

#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <thread>

extern char** environ;

namespace auralith::testing {

namespace {
std::string NameOf(const std::string& entry) { return entry.substr(0, entry.find('=')); }
}  // namespace

pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
            const std::vector<std::string>& drop) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const std::string name = NameOf(entry);
    bool replaced = false;
    for (const std::string& x : extraEnv) replaced |= NameOf(x) == name;
    for (const std::string& d : drop) replaced |= d == name;
    if (!replaced) env.push_back(entry);
  }
  env.insert(env.end(), extraEnv.begin(), extraEnv.end());
  std::vector<char*> a, e;
  // These pointers borrow from `argv` and `env`, so neither may change before posix_spawn returns.
  for (const std::string& s : argv) a.push_back(const_cast<char*>(s.c_str()));
  a.push_back(nullptr);
  for (const std::string& s : env) e.push_back(const_cast<char*>(s.c_str()));
  e.push_back(nullptr);
  pid_t pid = -1;
  return posix_spawn(&pid, a[0], nullptr, nullptr, a.data(), e.data()) == 0 ? pid : -1;
}

int WaitFor(pid_t pid, std::chrono::milliseconds limit, std::chrono::milliseconds* took) {
  using namespace std::chrono_literals;
  const auto start = std::chrono::steady_clock::now();
  // Polls at least once, even with a zero limit. A pid already reaped makes waitpid fail, so the
  // loop runs out and gives -1.
  do {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      if (took != nullptr)
        *took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
      // Death by SIGKILL (9) gives 137.
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::this_thread::sleep_for(10ms);
  } while (std::chrono::steady_clock::now() - start < limit);
  return -1;
}

}  // namespace auralith::testing
