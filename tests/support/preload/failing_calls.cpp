// Preloaded into the programs by their tests, to stand in for systems that
// cannot be made here: each variable set makes calls fail as such a system
// fails them, and every other call goes on to the C library.
//   PONDER_LOCK_ERROR=N  fcntl's record locks fail with errno N (a file
//                        system without locks: ENOLCK, EINVAL, ENOSYS)
//   PONDER_NO_DEV_NULL=1 opening /dev/null fails with ENOENT (a /dev
//                        without it)
//   PONDER_NO_PIPES=1    pipe() and pipe2() fail with ENFILE

// The calls are taken under their own names and their 64-bit ones alike,
// whichever the program was built to call.
#undef _FILE_OFFSET_BITS
#undef _TIME_BITS

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

template <typename Function>
Function next(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

int lockError() {
  const char* value = std::getenv("PONDER_LOCK_ERROR");
  return value != nullptr ? std::atoi(value) : 0;
}

bool isLockCommand(int command) {
  bool lock = command == F_GETLK || command == F_SETLK || command == F_SETLKW;
#ifdef F_OFD_SETLK
  lock = lock || command == F_OFD_GETLK || command == F_OFD_SETLK || command == F_OFD_SETLKW;
#endif
#ifdef F_SETLK64
  lock = lock || command == F_GETLK64 || command == F_SETLK64 || command == F_SETLKW64;
#endif
  return lock;
}

bool hidden(const char* path) {
  return std::getenv("PONDER_NO_DEV_NULL") != nullptr && path != nullptr &&
         std::strcmp(path, "/dev/null") == 0;
}

bool noPipes() {
  return std::getenv("PONDER_NO_PIPES") != nullptr;
}

// fcntl's third argument, an int or a pointer, passed on as it came.
int passFcntl(const char* name, int fd, int command, void* argument) {
  if (isLockCommand(command) && lockError() != 0) {
    errno = lockError();
    return -1;
  }
  return next<int (*)(int, int, ...)>(name)(fd, command, argument);
}

// Whether open() was given a third argument, the new file's mode.
bool takesMode(int flags) {
#ifdef O_TMPFILE
  if ((flags & O_TMPFILE) == O_TMPFILE) return true;
#endif
  return (flags & O_CREAT) != 0;
}

int passOpen(const char* name, const char* path, int flags, mode_t mode) {
  if (hidden(path)) {
    errno = ENOENT;
    return -1;
  }
  return next<int (*)(const char*, int, ...)>(name)(path, flags, mode);
}

}  // namespace

extern "C" {

int fcntl(int fd, int command, ...) {
  va_list arguments;
  va_start(arguments, command);
  void* argument = va_arg(arguments, void*);
  va_end(arguments);
  return passFcntl("fcntl", fd, command, argument);
}

#ifdef __GLIBC__
int fcntl64(int fd, int command, ...) {
  va_list arguments;
  va_start(arguments, command);
  void* argument = va_arg(arguments, void*);
  va_end(arguments);
  return passFcntl("fcntl64", fd, command, argument);
}
#endif

int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  mode_t mode = takesMode(flags) ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
  va_end(arguments);
  return passOpen("open", path, flags, mode);
}

#ifdef __GLIBC__
int open64(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  mode_t mode = takesMode(flags) ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
  va_end(arguments);
  return passOpen("open64", path, flags, mode);
}

// What open() calls where the program was built with _FORTIFY_SOURCE.
int __open_2(const char* path, int flags) {
  if (hidden(path)) {
    errno = ENOENT;
    return -1;
  }
  return next<int (*)(const char*, int)>("__open_2")(path, flags);
}

int __open64_2(const char* path, int flags) {
  if (hidden(path)) {
    errno = ENOENT;
    return -1;
  }
  return next<int (*)(const char*, int)>("__open64_2")(path, flags);
}
#endif

int pipe(int fds[2]) {
  if (noPipes()) {
    errno = ENFILE;
    return -1;
  }
  return next<int (*)(int*)>("pipe")(fds);
}

#ifdef __GLIBC__
int pipe2(int fds[2], int flags) {
  if (noPipes()) {
    errno = ENFILE;
    return -1;
  }
  return next<int (*)(int*, int)>("pipe2")(fds, flags);
}
#endif

}  // extern "C"
