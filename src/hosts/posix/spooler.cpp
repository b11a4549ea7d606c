#include "hosts/posix/spooler.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "hosts/clock/local_clock.h"
#include "hosts/posix/portable_calls.h"
#include "platform/errors.h"

extern char** environ;

namespace ponder {

Spooler startSpooler(const std::string& command, int& input) {
  int fds[2];
  if (openPipe(fds, false) != 0)
    throw RuntimeError(kErrorCannotOpen, std::string("pipe: ") + std::strerror(errno));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
  // The spooler's own chatter would land on the conversation's screen.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // A process group of its own: the keyboard's Ctrl-C and a hang-up of the
  // terminal end the program, and the spooler still prints what it was given.
  // Signals the program ignores or blocks are the spooler's defaults again.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  posix_spawnattr_setpgroup(&attributes, 0);
  sigset_t signals;
  sigfillset(&signals);
  sigdelset(&signals, SIGKILL);
  sigdelset(&signals, SIGSTOP);
  posix_spawnattr_setsigdefault(&attributes, &signals);
  sigemptyset(&signals);
  posix_spawnattr_setsigmask(&attributes, &signals);
  const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
  pid_t pid = -1;
  int rc = posix_spawn(&pid, "/bin/sh", &actions, &attributes, const_cast<char**>(argv), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[0]);
  if (rc != 0) {
    ::close(fds[1]);
    throw RuntimeError(kErrorCannotOpen,
                       "cannot start the spooler: " + std::string(std::strerror(rc)));
  }
  fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) | O_NONBLOCK);
  input = fds[1];
  return {pid};
}

bool reapSpooler(Spooler& spooler, double deadline) {
  int ended = -1;  // a process descriptor, readable once the spooler has ended
  while (!spooler.reaped) {
    if (::waitpid(spooler.pid, &spooler.status, WNOHANG) == spooler.pid) {
      spooler.reaped = true;
      break;
    }
    double left = deadline - steadySeconds();
    if (left <= 0) break;
    if (ended < 0) ended = static_cast<int>(::syscall(SYS_pidfd_open, spooler.pid, 0));
    if (ended >= 0) {
      pollfd p{ended, POLLIN, 0};
      ::poll(&p, 1, static_cast<int>(std::ceil(left * 1000)));
    } else {
      // A kernel without process descriptors (before 5.3): look again soon.
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  if (ended >= 0) ::close(ended);
  return spooler.reaped;
}

std::string spoolerEndedText(int status) {
  if (WIFEXITED(status)) return "exited with status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status))
    return "was ended by signal " + std::to_string(WTERMSIG(status)) + " (" +
           strsignal(WTERMSIG(status)) + ")";
  return "ended";
}

bool shellCouldNotRun(int status) {
  return WIFEXITED(status) && (WEXITSTATUS(status) == 127 || WEXITSTATUS(status) == 126);
}

}  // namespace ponder
