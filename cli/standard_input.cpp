#include "standard_input.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/engine_error.h"
#include "common/file_descriptor.h"

namespace tocsmith::cli {
namespace {

constexpr int RemovingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// What the signal handler removes: a fixed buffer, as it must not allocate.
char pathToRemove[PATH_MAX];
volatile sig_atomic_t removeOnSignal = 0;

void RemoveAndDie(int signalNumber) {
  if (removeOnSignal) ::unlink(pathToRemove);
  // Ended by the signal itself, so that the caller sees how it ended.
  ::signal(signalNumber, SIG_DFL);
  ::raise(signalNumber);
}

void ArmRemovalOnSignals(const std::string& path) {
  if (path.size() >= sizeof pathToRemove) return;
  path.copy(pathToRemove, path.size());
  pathToRemove[path.size()] = '\0';
  removeOnSignal = 1;
  struct sigaction action {};
  action.sa_handler = RemoveAndDie;
  sigemptyset(&action.sa_mask);
  for (int signalNumber : RemovingSignals) {
    struct sigaction previous {};
    // A signal the caller ignores (nohup) stays ignored.
    if (::sigaction(signalNumber, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    ::sigaction(signalNumber, &action, nullptr);
  }
}

void DisarmRemovalOnSignals() noexcept { removeOnSignal = 0; }

void CopyAll(int from, int to, const std::string& toPath) {
  std::vector<char> buffer(128 * 1024);
  for (;;) {
    const ssize_t count = ::read(from, buffer.data(), buffer.size());
    if (count < 0) {
      if (errno == EINTR) continue;
      throw EngineError::FromErrno("cannot read", "standard input", errno);
    }
    if (count == 0) return;
    for (ssize_t done = 0; done < count;) {
      const ssize_t written = ::write(to, buffer.data() + done, static_cast<size_t>(count - done));
      if (written < 0) {
        if (errno == EINTR) continue;
        throw EngineError::FromErrno("cannot copy standard input to", toPath, errno);
      }
      done += written;
    }
  }
}

}  // namespace

StandardInputCopy::StandardInputCopy() {
  // A closed standard input would hand its number to the copy, which would
  // then be read as the input.
  if (::fcntl(STDIN_FILENO, F_GETFD) == -1) throw EngineError::FromErrno("cannot read", "standard input", errno);
  const char* folder = std::getenv("TMPDIR");
  path_ = std::string(folder && *folder ? folder : "/tmp") + "/tocsmith-stdin-XXXXXX";
  // A signal between creating the copy and arming its removal would leave
  // the copy behind: the signals wait until both are done.
  sigset_t removing, previous;
  sigemptyset(&removing);
  for (int signalNumber : RemovingSignals) sigaddset(&removing, signalNumber);
  ::pthread_sigmask(SIG_BLOCK, &removing, &previous);
  FileDescriptor copy(::mkostemp(path_.data(), O_CLOEXEC));
  const int createError = errno;
  if (copy.IsOpen()) ArmRemovalOnSignals(path_);
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  if (!copy.IsOpen()) throw EngineError::FromErrno("cannot create a temporary file", path_, createError);
  try {
    CopyAll(STDIN_FILENO, copy.Get(), path_);
    if (::close(copy.Release()) != 0) throw EngineError::FromErrno("cannot close", path_, errno);
  } catch (...) {
    Remove();
    throw;
  }
}

StandardInputCopy::~StandardInputCopy() { Remove(); }

void StandardInputCopy::Remove() noexcept {
  DisarmRemovalOnSignals();
  ::unlink(path_.c_str());
}

}  // namespace tocsmith::cli
