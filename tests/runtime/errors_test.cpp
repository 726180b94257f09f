// Printing and runtime errors, observed from outside: each case runs in a child process whose
// standard streams are pipes, so the exit code and every byte written can be checked.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <string>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include "runtime/errors.h"

namespace {

// Exit_code holds the child's exit status, or the negated signal number when a signal ended it;
// out and err hold every byte the child wrote to its descriptors 1 and 2.
struct ChildResult {
    int exit_code;
    std::string out, err;
};

// Reads until end of file or a read error, then closes fd; end of file arrives only once every
// write end of the pipe is closed.
std::string read_all(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, got);
    close(fd);
    return text;
}

// Runs `body` in a child with `input` on its standard input (closed after it).
ChildResult run_child(const std::function<void()>& body, const std::string& input = "") {
    int in[2], out[2], err[2];
    // ORing the three results tests them together: any -1 makes the value nonzero, though all
    // three pipe calls run either way.
    EXPECT_EQ(pipe(in) | pipe(out) | pipe(err), 0);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        // The child drops every original descriptor after dup2; if it kept in[1] open, its own
        // standard input could never reach end of file.
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
        body();
        // Bodies are meant to end the process themselves; 77 marks one that returned instead.
        _exit(77);
    }
    // The parent closes the ends it does not use, so reading out and err sees end of file once the
    // child is gone.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    // With empty input nothing is written and the child's standard input is at its end from the
    // start.
    if (!input.empty()) {
        EXPECT_EQ(write(in[1], input.data(), input.size()), ssize_t(input.size()));
    }
    // Closing the write end is what lets a child that reads commands meet end of file after the
    // last one.
    close(in[1]);
    ChildResult result{0, read_all(out[0]), read_all(err[0])};
    int status = 0;
    waitpid(pid, &status, 0);
    // For example, an exit with -1 arrives as 255, and a death by SIGSEGV (11) is recorded as -11.
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    return result;
}

// Only the low 8 bits of the status reach the parent.
constexpr int kErrorExit = 255;  // -1 as the process exit status

// Its debug text is distinctive, so the inspection test can find it in the child's error stream.
class Target : public Object {
public:
    String debug() override { return String("+Target\n"); }
};

// U+00E9 encodes as C3 A9, 'x' as itself and U+20AC as E2 82 AC, followed by one newline;
// std::exit flushes stdio so the bytes reach the pipe.
TEST(Errors, PrintWritesUtf8AndANewline) {
    Char text[] = {0xE9, u'x', 0x20AC};
    ChildResult r = run_child([&] { kvPrint(String(text, 3)); std::exit(0); });
    EXPECT_EQ(r.out, "\xC3\xA9x\xE2\x82\xAC\n");
}

TEST(Errors, EmptyErrorIsTheOrderlyQuit) {
    ChildResult r = run_child([] { kvError(String()); });
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
}

TEST(Errors, OrderlyQuitRunsItsExitStepsLatestFirstAndAnErrorSkipsThem) {
    // The lambdas are static so the capture-free child bodies below can use them.
    static auto first = [] { std::fputs("first\n", stdout); };
    static auto second = [] { std::fputs("second\n", stdout); };
    ChildResult quit = run_child([] {
        kvAddOrderlyExitStep(first);
        kvAddOrderlyExitStep(second);
        kvError(String());
    });
    EXPECT_EQ(quit.exit_code, 0);
    // The step added last runs first.
    EXPECT_EQ(quit.out, "second\nfirst\n");
    ChildResult error = run_child([] {
        kvAddOrderlyExitStep(first);
        kvError(String("Socket open failed"));
    });
    EXPECT_EQ(error.exit_code, kErrorExit);
    // The error exit prints the report and a blank line, and "first" never appears: registered
    // steps are skipped.
    EXPECT_EQ(error.out, "Tarvik Runtime Error : Socket open failed\n\n");
}

TEST(Errors, RuntimeErrorWithoutADebuggerPrintsAndExitsMinusOne) {
    ChildResult r = run_child([] { kvError(String("Image already initialized")); });
    EXPECT_EQ(r.exit_code, kErrorExit);
    EXPECT_EQ(r.out, "Tarvik Runtime Error : Image already initialized\n\n");
    // Standard input here is an empty pipe, and the marker line goes to the error stream followed
    // by a blank line.
    EXPECT_EQ(r.err, "{{~~(null)~~}}\n\n");
}

struct StopCase {
    const char* name;
    std::string input;
    int exit_code;
    int reports;  // how many times the error was printed
    std::string out_tail;
};
// Each input is fed after the error stops; e.g. "s\ne\nl\n" resumes three times, giving 4 reports,
// then end of input exits 255, while "?\n?\nq\n" prints once and exits 0.
const StopCase kStops[] = {
    {"run reports the error again", "r\n", kErrorExit, 2, ""},
    {"step and step-out resume too", "s\ne\nl\n", kErrorExit, 4, ""},
    {"queries are ignored", "?\n?\nq\n", 0, 1, ""},
    {"quit ends with success", "q\n", 0, 1, ""},
    {"unknown command", "zap\n", kErrorExit, 1, "????? zap ?????"},
    {"line without newline", "r", kErrorExit, 1, ""},
};

TEST(Errors, DebuggerStopProtocol) {
    for (const StopCase& c : kStops) {
        // The body captures nothing; the commands come through run_child's input pipe.
        ChildResult r = run_child([] { kvError(String("X")); }, c.input);
        EXPECT_EQ(r.exit_code, c.exit_code) << c.name;
        std::string line = "Tarvik Runtime Error : X\n\n";
        int reports = 0;
        // Each search restarts one unit past the last match, so every report is counted once.
        for (size_t at = r.out.find(line); at != std::string::npos; at = r.out.find(line, at + 1)) ++reports;
        EXPECT_EQ(reports, c.reports) << c.name;
        // An empty tail always matches, so only the unknown-command case checks its echoed line.
        EXPECT_TRUE(r.out.ends_with(c.out_tail)) << c.name << ": " << r.out;
    }
}

TEST(Errors, DebuggerInspectsOnlyLiveObjects) {
    ChildResult r = run_child([] {
        // The lists are set up before the object is made, so the handler can find it by address.
        gc_init_lists();
        Target* target = new Target;
        char command[64];
        // The address is known only inside the child, so the child builds its own command text
        // with %p.
        std::snprintf(command, sizeof command, "%p", static_cast<void*>(target));
        std::string input = std::string("@") + command + "\n@0x1234\nq\n";
        // Feed the commands through a pipe we own, then stop.
        int fds[2];
        // Exit code 3 marks a setup failure, apart from every code the test expects.
        if (pipe(fds) != 0) _exit(3);
        // The few bytes are written before anyone reads, then the write end is closed so the
        // commands end in end of file.
        if (write(fds[1], input.data(), input.size()) < 0) _exit(3);
        close(fds[1]);
        dup2(fds[0], 0);
        kvError(String("inspect"));
    });
    EXPECT_EQ(r.exit_code, 0);
    // Inspecting the live object prints its debug text and a blank line, while the made-up address
    // must not print it a second time.
    EXPECT_NE(r.err.find("+Target\n\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("+Target\n+Target"), std::string::npos);
}

struct SignalCase {
    int signal;
    const char* message;
};
// A signal with no message of its own is reported as an unknown signal.
const SignalCase kSignals[] = {
    {SIGFPE, "Floating point exception"},
    {SIGSEGV, "Memory access violation"},
    {SIGILL, "Illegal instruction"},
    {SIGUSR1, "Unknown signal"},
};

TEST(Errors, FatalSignalsBecomeRuntimeErrors) {
    for (const SignalCase& c : kSignals) {
        ChildResult r = run_child([&] {
            std::signal(c.signal, sighandler);
            std::raise(c.signal);
        });
        // The handler turns each signal into an error exit with 255 rather than a death by signal,
        // which run_child would record as negative.
        EXPECT_EQ(r.exit_code, kErrorExit) << c.message;
        EXPECT_EQ(r.out, std::string("Tarvik Runtime Error : ") + c.message + "\n\n");
    }
}

// A genuine fault, not a raised signal: a store into a page that allows no access. The
// collector's lists are made to lead into that page first, so a handler that walked them (to
// inspect an object) would fault again inside itself and the process would die of the signal.
[[noreturn]] void fault_with_broken_collector() {
    gc_init_lists();
    // A PROT_NONE page faults on every access.
    void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED) _exit(3);
    gc_unmarked_list.succ = static_cast<gc_object*>(page);
    std::signal(SIGSEGV, sighandler);
    *static_cast<volatile int*>(page) = 1;
    // Reached only if the store did not fault.
    _exit(78);
}

struct FaultCase {
    const char* name;
    bool close_stdin;
    std::string input;
    int exit_code;
    int reports;
    std::string err;
    std::string out_tail;
};
const std::string kMarker = "{{~~(null)~~}}\n\n";
// The object query gets only an empty line on the error stream instead of any object text, and a
// leading NUL leaves the echoed command empty between the question marks.
const FaultCase kFaults[] = {
    {"standard input closed", true, "", kErrorExit, 1, kMarker, ""},
    {"standard input at its end", false, "", kErrorExit, 1, kMarker, ""},
    {"run reports again, quit ends", false, "r\nq\n", 0, 2, kMarker + kMarker, ""},
    {"an object query gets an empty line", false, "@0x1234\nq\n", 0, 1, kMarker + "\n", ""},
    {"unknown command", false, "zap\n", kErrorExit, 1, kMarker, "????? zap ?????"},
    {"line without newline", false, "q", kErrorExit, 1, kMarker, ""},
    {"a NUL before the command", false, std::string("\0zap\n", 5), kErrorExit, 1, kMarker, "?????  ?????"},
};

TEST(Errors, ARealFaultFollowsTheStopProtocolWithoutInspectingObjects) {
    for (const FaultCase& c : kFaults) {
        ChildResult r = run_child([&] {
            // A closed descriptor 0 and an empty pipe must both end in one report and exit 255.
            if (c.close_stdin) close(0);
            fault_with_broken_collector();
        }, c.input);
        EXPECT_EQ(r.exit_code, c.exit_code) << c.name;
        EXPECT_EQ(r.err, c.err) << c.name;
        std::string report = "Tarvik Runtime Error : Memory access violation\n\n";
        std::string reports;
        for (int i = 0; i < c.reports; ++i) reports += report;
        // Standard output must be exactly the reports followed by the tail, with nothing else.
        EXPECT_EQ(r.out, reports + c.out_tail) << c.name;
    }
}

}  // namespace
