/*
 * Runs the command-line program over several movies at once and checks that spreading them over
 * worker processes changes nothing a user can see. A fixture lays out a small folder tree of sound
 * and damaged movies, and the tests compare output, messages and exit status for different -j
 * values, folder searches and standard input. One test starts the program itself with fork and
 * exec, so that it can kill a worker while it waits for input. That test relies on Linux's /proc
 * to find the workers.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/ActionAsm.h"
#include "tests/support/CliRunner.h"
#include "tests/support/SwfBuilder.h"

namespace trevanne {
namespace {

using test::RunCli;

// Each frame sets the variable called name to the frame's index from 0, so ScriptMovie("piped", 2)
// reads as piped = 0 in frame 1 and piped = 1 in frame 2. The distinct names let a search tell the
// movies apart.
test::ByteVec ScriptMovie(const std::string& name, int frames) {
  test::Movie movie;
  movie.version(6).frameCount(static_cast<uint16_t>(frames));
  for (int i = 0; i < frames; ++i)
    movie.tag(12, test::Asm().str(name).num(i).op(0x1D).bytes()).showFrame();
  return movie.end().fws();
}

// Movies good and bad side by side: three that load, one cut short, one that is no movie and
// one that is gone by the time it is read.
class FileBatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(folder_.path() + "/deep/er");
    Write("m1.swf", ScriptMovie("first", 2));
    Write("deep/m2.swf", ScriptMovie("second", 3));
    Write("deep/er/m3.swf", ScriptMovie("third", 1));
    test::ByteVec cut = ScriptMovie("cut", 4);
    // Half the file is gone while its header still describes the whole. Such a movie is read as
    // far as it goes: it gets its own output as well as an error.
    cut.resize(cut.size() / 2);
    Write("deep/cut.swf", cut);
    Write("deep/readme.swf", {'n', 'o', 't', ' ', 'a', ' ', 'm', 'o', 'v', 'i', 'e'});
    // Must be passed over by the *.swf filter.
    Write("deep/skipped.txt", {'x'});
  }
  void Write(const std::string& name, const test::ByteVec& bytes) {
    test::WriteFileBytes(folder_.path() + "/" + name, bytes);
  }
  std::string Path(const std::string& name) const { return folder_.path() + "/" + name; }
  test::TempFolder folder_{"batch-movies"};
};

// One worker and three must give the same bytes on both streams, though movies may finish in a
// different order with three. The inputs mix a folder, a missing file and m1.swf, which the folder
// search also finds, so the status is 1 for each command.
TEST_F(FileBatchTest, WorkersPrintWhatOneProcessPrints) {
  const std::vector<std::vector<std::string>> commands = {{"info"},
                                                          {"tags"},
                                                          {"dump"},
                                                          {"pcode"},
                                                          {"script"},
                                                          {"properties"},
                                                          {"report"},
                                                          {"timeline"},
                                                          {"hex", "--tag", "1"},
                                                          {"grep", "-i", "E"},
                                                          {"info", "--json"},
                                                          {"grep", "--json", "d"},
                                                          {"script", "--json"}};
  for (const auto& command : commands) {
    std::vector<std::string> args = command;
    for (const char* input : {"-r", "--include", "*.swf"}) args.push_back(input);
    args.push_back(folder_.path());
    args.push_back(Path("gone.swf"));
    args.push_back(Path("m1.swf"));
    std::vector<std::string> one = args, many = args;
    one.push_back("-j1");
    many.push_back("-j3");
    const auto a = RunCli(one), b = RunCli(many);
    const std::string what = command[0] + (command.size() > 1 ? " " + command[1] : "");
    EXPECT_EQ(a.status, 1) << what;
    EXPECT_EQ(b.status, a.status) << what;
    EXPECT_EQ(b.out, a.out) << what;
    EXPECT_EQ(b.err, a.err) << what;
    // A carriage return would be the mark of a progress line being redrawn.
    EXPECT_EQ(a.err.find('\r'), std::string::npos) << "no progress line off a terminal";
  }
}

TEST_F(FileBatchTest, FoldersInNameOrderAndEveryMovieReported) {
  const auto r = RunCli({"info", "-r", "--include", "*.swf", "-j", "4", folder_.path()});
  EXPECT_EQ(r.status, 1);
  // The movies that load are all there, in name order, whatever failed between them.
  size_t at = 0;
  // Each search starts where the last one matched, so this checks the order as well as the
  // presence. Folders and files sort together by name: cut.swf, then er/, then m2.swf.
  for (const char* name : {"deep/cut.swf", "deep/er/m3.swf", "deep/m2.swf", "m1.swf"}) {
    const size_t found = r.out.find("File: " + Path(name) + "\n", at);
    ASSERT_NE(found, std::string::npos) << name << "\n" << r.out;
    at = found;
  }
  EXPECT_EQ(r.out.find("skipped.txt"), std::string::npos);
  // Each movie's problems come under its name.
  EXPECT_NE(r.err.find(Path("deep/cut.swf") + ":\n1\t"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(Path("deep/readme.swf") + ":\n"), std::string::npos) << r.err;

  // The pattern is case-sensitive, so the folder yields nothing and makes the status 1. The filter
  // applies to folder searches: m1.swf does not match it either, but is read because it was named.
  const auto none = RunCli({"info", "-r", "--include", "*.SWF", folder_.path(), Path("m1.swf")});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.err, "trevanne-cli info: no file to read in the folder " + folder_.path() + "\n");
  EXPECT_EQ(none.out.find("File: " + Path("m1.swf")), 0u) << "the other inputs are read";

  const auto good = RunCli({"info", "-j", "2", Path("m1.swf"), Path("deep/m2.swf")});
  EXPECT_EQ(good.status, 0) << good.err;
  EXPECT_EQ(good.err, "");
}

TEST_F(FileBatchTest, AMovieOnStandardInput) {
  const test::ByteVec movie = ScriptMovie("piped", 2);
  const std::string bytes(movie.begin(), movie.end());
  // Standard input goes by the name "-" in the output. The other movie has no match and adds no
  // line.
  const auto r = RunCli({"grep", "-j", "2", "piped", "-", Path("m1.swf")}, bytes);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "-:Frame 1:1:     piped = 0;\n-:Frame 2:1:     piped = 1;\n");
  const auto empty = RunCli({"info", "-"});
  EXPECT_EQ(empty.status, 1);
  EXPECT_EQ(empty.out, "");
  EXPECT_EQ(empty.err, "No movie on standard input\n");
}

// Gives an empty string when the file cannot be opened. The wait loop below needs this, as the
// child may not have created its output file yet.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Linux lists the children started by one thread here; the main thread's id equals the process id.
// The list is empty if the entry cannot be read.
std::vector<pid_t> ChildrenOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  std::vector<pid_t> children;
  for (pid_t child; in >> child;) children.push_back(child);
  return children;
}

TEST_F(FileBatchTest, AMovieWhoseWorkerIsKilledIsReportedAndTheOthersFinish) {
  // The worker given standard input waits on it, as on a movie that never ends, until it is
  // killed; the movies before it are printed meanwhile.
  const std::string out = Path("killed.out"), err = Path("killed.err");
  // The parent holds the write end open and sends nothing, so a read from the pipe blocks and
  // never meets end of file.
  int input[2];
  ASSERT_EQ(pipe(input), 0);
  const pid_t cli = fork();
  if (cli == 0) {
    dup2(input[0], 0);
    // A write end left open in the child would be inherited by the program and its workers.
    close(input[1]);
    dup2(open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
    dup2(open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
    std::string program = TREVANNE_CLI;
    execl(program.c_str(), program.c_str(), "info", "-j", "2", Path("m1.swf").c_str(),
          Path("deep/m2.swf").c_str(), "-", static_cast<char*>(nullptr));
    // Reached if exec fails. _exit leaves at once, without running the test program's exit
    // handlers or flushing its buffers a second time.
    _exit(127);
  }
  close(input[0]);
  // Bounds the wait, so a program that prints nothing leads to failed checks below.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (Slurp(out).find("File: " + Path("deep/m2.swf")) == std::string::npos &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // The worker on standard input is the only one still busy; both may go.
  for (pid_t worker : ChildrenOf(cli)) kill(worker, SIGKILL);
  // The write end is closed after the program has ended. Closing it before the kill would give the
  // worker an end of file, and it would report an empty input where a killed worker is expected.
  int status = 0;
  waitpid(cli, &status, 0);
  close(input[1]);
  // WEXITSTATUS has a meaning only after a normal exit.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  const std::string printed = Slurp(out);
  EXPECT_EQ(printed.find("File: " + Path("m1.swf")), 0u) << printed;
  EXPECT_NE(printed.find("File: " + Path("deep/m2.swf")), std::string::npos) << printed;
  EXPECT_EQ(Slurp(err), "trevanne-cli info: -: the worker reading it was stopped by signal 9\n");
}

TEST_F(FileBatchTest, BadJobCounts) {
  // 0 and 257 lie just outside the range, and x is no number. -1 shows that the word after -j is
  // taken as its value even when it looks like an option.
  for (const char* jobs : {"0", "x", "257", "-1"}) {
    const auto r = RunCli({"info", "-j", jobs, Path("m1.swf")});
    EXPECT_EQ(r.status, 2) << jobs;
    EXPECT_NE(r.err.find("-j takes a number from 1 to 256"), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace trevanne
