#include "cli/FileBatch.h"

#include <fnmatch.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "cli/CliPlatform.h"
#include "cli/JsonLines.h"
#include "core/ErrorManager.h"
#include "core/StatusManager.h"

namespace trevanne::cli {
namespace {

namespace fs = std::filesystem;

constexpr int64_t kMaxJobs = 256;  // a socket pair and a pipe each

int DefaultJobs() {
  const long cores = sysconf(_SC_NPROCESSORS_ONLN);
  return cores < 1 ? 1 : static_cast<int>(std::min<long>(cores, kMaxJobs));
}

bool NameMatches(const fs::path& file, const std::string& glob) {
  return glob.empty() || fnmatch(glob.c_str(), file.filename().c_str(), 0) == 0;
}

// Adds the regular files under folder (not following links to folders) in name order.
bool ListFolder(const std::string& command, const std::string& folder, const std::string& glob,
                std::vector<std::string>& files) {
  std::vector<std::string> found;
  std::error_code ec;
  fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
  for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    std::error_code typeError;
    if (it->is_regular_file(typeError) && NameMatches(it->path(), glob))
      found.push_back(it->path().string());
  }
  std::sort(found.begin(), found.end());
  files.insert(files.end(), found.begin(), found.end());
  if (ec) {
    Problem(command.c_str(), "cannot read the folder " + folder + ": " + ec.message());
    return false;
  }
  // Most likely a mistyped --include: saying nothing would pass for success.
  if (found.empty()) {
    Problem(command.c_str(), "no file to read in the folder " + folder);
    return false;
  }
  return true;
}

// grep's lines go on from one movie to the next; the others part movies by an empty line.
bool PartsMovies(const Invocation& inv) {
  return !inv.Has("json") && inv.command != "grep";
}

// One movie's run in this process: what it prints, then its error log (on standard error, or
// in its JSON record).
bool RunOne(const std::string& file, const Invocation& inv, FileFn fn, bool named) {
  const bool json = inv.Has("json");
  SetProblemHeading(named ? file + ":" : std::string());
  JsonWriter record;
  JsonRecordScope scope(json ? &record : nullptr);
  if (json) BeginJsonRecord(record, inv.command, file);
  bool ok = false;
  try {
    ok = fn(file, inv);
  } catch (const MyException&) {
    ok = false;  // already in the error log
  } catch (const std::exception& e) {
    if (json) {
      AddJsonMessage(e.what());
    } else {
      WriteProblemHeading();
      std::fprintf(stderr, "%s\n", e.what());
    }
    ok = false;
  }
  if (json) {
    EndJsonRecord(record, ok, TakeJsonMessages());
  } else {
    FlushStdout();
    FlushErrorLog();
  }
  FlushStdout();
  SetProblemHeading({});
  return ok;
}

// "12/300 files, 41.5 files/s" on standard error, rewritten in place; only on a terminal.
class BatchProgress {
 public:
  explicit BatchProgress(size_t total)
      : total_(total),
        shown_(total > 1 && isatty(STDERR_FILENO)),
        start_(std::chrono::steady_clock::now()) {}
  void Clear() {
    if (shown_) std::fputs("\r\033[K", stderr);
  }
  void Show(size_t done) {
    if (!shown_) return;
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start_;
    const double rate = elapsed.count() > 0 ? static_cast<double>(done) / elapsed.count() : 0;
    std::fprintf(stderr, "\r\033[K%zu/%zu files, %.1f files/s", done, total_, rate);
    std::fflush(stderr);
  }

 private:
  size_t total_;
  bool shown_;
  std::chrono::steady_clock::time_point start_;
};

int RunInProcess(const std::vector<std::string>& files, const Invocation& inv, FileFn fn) {
  int status = kExitOk;
  BatchProgress progress(files.size());
  for (size_t i = 0; i < files.size(); ++i) {
    progress.Clear();
    if (i > 0 && PartsMovies(inv)) std::fputc('\n', stdout);
    if (!RunOne(files[i], inv, fn, files.size() > 1)) status = kExitFailed;
    progress.Show(i + 1);
  }
  progress.Clear();
  return status;
}

// What came back for one movie: its standard output and error, or why it has none.
struct MovieResult {
  std::string out;
  std::string err;
  std::string failure;  // the worker reading it ended before it was done
  bool ok = false;
  bool done = false;
};

bool SameDestination(int fd1, int fd2) {
  struct stat a {
  }, b{};
  return fstat(fd1, &a) == 0 && fstat(fd2, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool WriteAll(int fd, const void* data, size_t size) {
  const char* at = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = write(fd, at, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool SendAll(int socket, const void* data, size_t size) {
  const char* at = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = send(socket, at, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool ReadAll(int fd, void* data, size_t size) {
  char* at = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t n = read(fd, at, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// What a worker sends back after each movie, followed by the bytes of both streams.
struct ResultHeader {
  uint64_t index;
  uint64_t outSize;
  uint64_t errSize;
  uint32_t ok;
};

// Takes what was written to fd since the last call, leaving it empty.
std::string TakeWritten(int fd) {
  std::string text;
  const off_t size = lseek(fd, 0, SEEK_END);
  if (size > 0) {
    text.resize(static_cast<size_t>(size));
    if (pread(fd, text.data(), text.size(), 0) != size) text.clear();
  }
  if (ftruncate(fd, 0) != 0) text.clear();
  lseek(fd, 0, SEEK_SET);
  return text;
}

// A worker: reads movie numbers from tasks, runs each with its streams in unnamed files, and
// sends the streams back on results; ends when tasks closes.
[[noreturn]] void WorkerLoop(const std::vector<std::string>& files, const Invocation& inv,
                             FileFn fn, int tasks, int results, bool sharedStreams) {
  // The worker's streams are files, never the terminal: no busy line in them.
  Status().AttachStatusBar(nullptr);
  Status().AttachProgressBar(nullptr);
  std::FILE* out = std::tmpfile();
  std::FILE* err = sharedStreams ? out : std::tmpfile();
  if (!out || !err) std::exit(kExitFailed);
  dup2(fileno(out), STDOUT_FILENO);
  dup2(fileno(err), STDERR_FILENO);
  uint64_t index = 0;
  while (ReadAll(tasks, &index, sizeof index) && index < files.size()) {
    // The parting line goes out with the movie's output, as it does in one process, so that
    // both streams into one file interleave the same way.
    if (index > 0 && PartsMovies(inv)) std::fputc('\n', stdout);
    const bool ok = RunOne(files[index], inv, fn, true);
    std::fflush(stdout);
    std::fflush(stderr);
    const std::string outText = TakeWritten(STDOUT_FILENO);
    const std::string errText = sharedStreams ? std::string() : TakeWritten(STDERR_FILENO);
    const ResultHeader header{index, outText.size(), errText.size(), ok ? 1u : 0u};
    if (!WriteAll(results, &header, sizeof header) ||
        !WriteAll(results, outText.data(), outText.size()) ||
        !WriteAll(results, errText.data(), errText.size()))
      break;
  }
  std::exit(kExitOk);  // exit, not _exit: the worker's scratch folder goes with it
}

// A movie whose worker ended before it was done, said where the movie's problems go.
void ReportLostMovie(const std::string& file, const Invocation& inv, const std::string& why) {
  if (inv.Has("json")) {
    JsonWriter record;
    BeginJsonRecord(record, inv.command, file);
    EndJsonRecord(record, false, {why});
  } else {
    Problem(inv.command.c_str(), file + ": " + why);
  }
}

std::string EndDescription(int waitStatus) {
  if (WIFSIGNALED(waitStatus))
    return "the worker reading it was stopped by signal " + std::to_string(WTERMSIG(waitStatus));
  return "the worker reading it ended before it was done";
}

// Worker processes, each forked once and given one movie at a time. A process per worker
// keeps the model's process-wide state (error log, preferences, busy state, scratch folder)
// to one movie at a time, as in a run over one movie, and a movie that brings its worker down
// costs only that movie: a new worker takes over the rest.
class WorkerPool {
 public:
  WorkerPool(const std::vector<std::string>& files, const Invocation& inv, FileFn fn, int jobs)
      : files_(files),
        inv_(inv),
        fn_(fn),
        jobs_(static_cast<size_t>(jobs)),
        window_(static_cast<size_t>(jobs) * 64 + 64),
        results_(files.size()),
        sharedStreams_(SameDestination(STDOUT_FILENO, STDERR_FILENO)),
        progress_(files.size()) {}

  int Run() {
    while (printed_ < files_.size()) {
      StartWorkers();
      GiveTasks();
      if (!workers_.empty()) Collect();
      PrintFinished();
    }
    StopWorkers();
    progress_.Clear();
    return status_;
  }

 private:
  static constexpr size_t kIdle = SIZE_MAX;

  struct Worker {
    pid_t pid;
    int tasks;    // written by this process
    int results;  // read by this process
    size_t current = kIdle;
  };

  // Movies are given out largest first among those not too far ahead of printing, so that
  // a big movie late in the list does not keep the others waiting at the end.
  void Admit() {
    while (admitted_ < files_.size() && admitted_ < printed_ + window_ &&
           buffered_ < kMaxBuffered) {
      std::error_code ec;
      const uintmax_t size = files_[admitted_] == "-" ? 0 : fs::file_size(files_[admitted_], ec);
      waiting_.insert({ec ? 0 : size, admitted_});
      ++admitted_;
    }
  }

  bool MoreToGive() {
    Admit();
    return !waiting_.empty();
  }

  size_t TakeNext() {
    const size_t index = waiting_.begin()->second;
    waiting_.erase(waiting_.begin());
    return index;
  }

  void StartWorkers() {
    while (workers_.size() < jobs_ && (admitted_ < files_.size() || !waiting_.empty())) {
      if (!StartWorker()) break;
    }
    if (workers_.empty() && MoreToGive()) GiveUp(TakeNext(), "cannot start a worker: " + reason_);
  }

  bool StartWorker() {
    int tasks[2], results[2];
    // Tasks go over a socket, which can be written without a signal when its worker has
    // ended; standard output keeps the usual behaviour of a closed pipe.
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, tasks) != 0) return Failed();
    if (pipe(results) != 0) {
      close(tasks[0]);
      close(tasks[1]);
      return Failed();
    }
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid == 0) {
      // Only this worker's own ends stay open, so that each sees its pipe close.
      for (const Worker& w : workers_) {
        close(w.tasks);
        close(w.results);
      }
      close(tasks[1]);
      close(results[0]);
      WorkerLoop(files_, inv_, fn_, tasks[0], results[1], sharedStreams_);
    }
    close(tasks[0]);
    close(results[1]);
    if (pid < 0) {
      close(tasks[1]);
      close(results[0]);
      return Failed();
    }
    workers_.push_back({pid, tasks[1], results[0]});
    return true;
  }

  bool Failed() {
    reason_ = std::strerror(errno);
    return false;
  }

  void GiveTasks() {
    for (Worker& w : workers_) {
      if (w.current != kIdle || !MoreToGive()) continue;
      const uint64_t index = TakeNext();
      w.current = index;
      // A worker that cannot take it has ended; Collect finds out and gives the movie up.
      SendAll(w.tasks, &index, sizeof index);
    }
  }

  void Collect() {
    std::vector<pollfd> polled;
    for (const Worker& w : workers_) {
      if (w.current != kIdle) polled.push_back({w.results, POLLIN, 0});
    }
    if (polled.empty()) return;
    while (poll(polled.data(), polled.size(), -1) < 0 && errno == EINTR) {
    }
    for (const pollfd& p : polled) {
      if (p.revents == 0) continue;
      auto w = std::find_if(workers_.begin(), workers_.end(),
                            [&](const Worker& x) { return x.results == p.fd; });
      if (!ReceiveResult(*w)) EndWorker(w);
    }
  }

  bool ReceiveResult(Worker& w) {
    ResultHeader header{};
    if (!ReadAll(w.results, &header, sizeof header) || header.index != w.current) return false;
    MovieResult& r = results_[w.current];
    r.out.resize(header.outSize);
    r.err.resize(header.errSize);
    if (!ReadAll(w.results, r.out.data(), r.out.size()) ||
        !ReadAll(w.results, r.err.data(), r.err.size()))
      return false;
    r.ok = header.ok != 0;
    r.done = true;
    buffered_ += r.out.size() + r.err.size();
    w.current = kIdle;
    return true;
  }

  // A worker that ended (or sent nonsense): its movie is given up, the others go on.
  void EndWorker(std::vector<Worker>::iterator w) {
    close(w->tasks);
    close(w->results);
    kill(w->pid, SIGKILL);
    int waitStatus = 0;
    while (waitpid(w->pid, &waitStatus, 0) < 0 && errno == EINTR) {
    }
    if (w->current != kIdle) GiveUp(w->current, EndDescription(waitStatus));
    workers_.erase(w);
  }

  void GiveUp(size_t index, const std::string& why) {
    MovieResult& r = results_[index];
    r = MovieResult{};
    r.failure = why;
    r.done = true;
  }

  void StopWorkers() {
    for (const Worker& w : workers_) close(w.tasks);
    for (const Worker& w : workers_) {
      close(w.results);
      while (waitpid(w.pid, nullptr, 0) < 0 && errno == EINTR) {
      }
    }
    workers_.clear();
  }

  void PrintFinished() {
    bool any = false;
    while (printed_ < files_.size() && results_[printed_].done) {
      if (!any) progress_.Clear();
      any = true;
      Print(printed_);
      buffered_ -=
          std::min(buffered_, results_[printed_].out.size() + results_[printed_].err.size());
      results_[printed_] = MovieResult{};
      ++printed_;
    }
    if (any) progress_.Show(printed_);
  }

  void Print(size_t index) {
    const MovieResult& r = results_[index];
    if (!r.failure.empty() && index > 0 && PartsMovies(inv_)) std::fputc('\n', stdout);
    std::fwrite(r.out.data(), 1, r.out.size(), stdout);
    FlushStdout();
    std::fwrite(r.err.data(), 1, r.err.size(), stderr);
    if (!r.failure.empty()) ReportLostMovie(files_[index], inv_, r.failure);
    if (!r.ok) status_ = kExitFailed;
    FlushStdout();
  }

  const std::vector<std::string>& files_;
  const Invocation& inv_;
  FileFn fn_;
  size_t jobs_;
  static constexpr size_t kMaxBuffered = size_t{256} << 20;  // bytes of results kept to print

  size_t window_;  // how far giving out may run ahead of printing, bounding what is kept
  std::vector<MovieResult> results_;
  std::vector<Worker> workers_;
  bool sharedStreams_;
  BatchProgress progress_;
  std::string reason_;  // why the last worker could not be started
  std::set<std::pair<uintmax_t, size_t>, std::greater<>> waiting_;  // size, index
  size_t admitted_ = 0;  // the movies before it are waiting, given out or done
  size_t buffered_ = 0;
  size_t printed_ = 0;
  int status_ = kExitOk;
};

}  // namespace

const std::vector<OptionSpec>& BatchOptions() {
  static const std::vector<OptionSpec> options = {
      {"recursive", "", "read the movies in the folders given and all folders below", 'r'},
      {"include", "GLOB", "in folders, only the files whose name matches (for instance '*.swf')"},
      {"jobs", "N", "read N movies side by side (default: the number of cores)", 'j'},
  };
  return options;
}

bool TakesManyMovies(const std::string& command) {
  static const std::set<std::string> commands = {
      "info", "tags", "dump", "pcode", "script", "grep", "report", "timeline", "hex", "properties"};
  return commands.count(command) != 0;
}

const OptionSpec& JsonOption() {
  static const OptionSpec option = {
      "json", "", "one JSON object per movie per line, problems included (see README)"};
  return option;
}

bool WritesJson(const std::string& command) {
  static const std::set<std::string> commands = {"info",   "tags", "dump",       "pcode",
                                                 "script", "grep", "properties", "export"};
  return commands.count(command) != 0;
}

std::vector<std::string> ExpandInputs(const Invocation& inv, bool& failed) {
  std::vector<std::string> files;
  const std::string glob = inv.Value("include");
  for (const std::string& input : inv.files) {
    std::error_code ec;
    if (inv.Has("recursive") && input != "-" && fs::is_directory(input, ec)) {
      if (!ListFolder(inv.command, input, glob, files)) failed = true;
    } else {
      files.push_back(input);  // what it is, the command's reading says
    }
  }
  return files;
}

int RunFileBatch(const Invocation& inv, FileFn fn) {
  int64_t jobs = DefaultJobs();
  if (inv.Has("jobs") && !ParseNumber(inv.Value("jobs"), 1, kMaxJobs, jobs))
    return UsageProblem(inv.command.c_str(), "-j takes a number from 1 to 256");
  bool failed = false;
  const std::vector<std::string> files = ExpandInputs(inv, failed);
  // Questions on the terminal need the one process that owns it.
  const bool parallel = jobs > 1 && files.size() > 1 && !inv.Has("ask");
  const int status = parallel ? WorkerPool(files, inv, fn, static_cast<int>(jobs)).Run()
                              : RunInProcess(files, inv, fn);
  return failed ? kExitFailed : status;
}

}  // namespace trevanne::cli
