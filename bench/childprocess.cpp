/*
 * Starts other programs and reports how long they ran, their peak memory and their exit status.
 * The three runs share spawn(), which wires up the child's output, and each reaps its child before
 * it returns. Two of them measure the child themselves with a steady clock and wait4; the third
 * starts a helper in front of the program and reads the figures from the helper's output. Failing
 * to make a pipe, open the output file or start the program ends this process.
 */
#include "childprocess.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// The current environment with the variables of `changed` in place of its own of those names.
std::vector<char *> environmentWith(const Environment &changed)
{
    // The pointers lead into `environ` and into the strings of `changed`, so both must stay as
    // they are while the result is in use.
    std::vector<char *> all;
    const auto nameOf = [](const char *variable) {
        const char *equals = std::strchr(variable, '=');
        return std::string(variable,
                           equals ? std::size_t(equals - variable) : std::strlen(variable));
    };
    for (char **at = environ; *at; ++at) {
        bool replaced = false;
        for (const std::string &variable : changed)
            replaced = replaced || nameOf(variable.c_str()) == nameOf(*at);
        if (!replaced)
            all.push_back(*at);
    }
    for (const std::string &variable : changed)
        all.push_back(const_cast<char *>(variable.c_str()));
    // posix_spawn finds the end of the list by this null pointer.
    all.push_back(nullptr);
    return all;
}

// Standard output goes to `outputFd`, or nowhere when it is negative; standard error nowhere.
pid_t spawn(const std::vector<std::string> &argv, int outputFd, char **environment = environ)
{
    std::vector<char *> args;
    for (const std::string &arg : argv)
        args.push_back(const_cast<char *>(arg.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (outputFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, outputFd, 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawn takes args[0] as a path, without searching PATH, and returns the error number
    // instead of setting errno.
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environment);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        std::fprintf(stderr, "cannot start %s\n", args[0]);
        std::exit(1);
    }
    return pid;
}

} // namespace

ChildRun runChild(const std::vector<std::string> &argv)
{
    ChildRun run;
    int fds[2];
    if (pipe(fds) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = spawn(argv, fds[1]);
    // While this process holds a write end of its own, the reads below would never meet the end of
    // the output.
    close(fds[1]);
    // A start-up program writes one byte once its window is first painted; what it does after
    // (closing, saving its placement) is not start-up.
    char shown = 0;
    const ssize_t got = read(fds[0], &shown, 1);
    const auto firstOutput = std::chrono::steady_clock::now();
    // Reading on to the end keeps the child from blocking on a full pipe, or from being ended by
    // SIGPIPE on a closed one.
    for (char rest[256]; read(fds[0], rest, sizeof rest) > 0;) {
    }
    close(fds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    // A child that wrote nothing gives got == 0, and its time then runs until it was reaped.
    const auto end = got == 1 ? firstOutput : std::chrono::steady_clock::now();
    run.seconds = std::chrono::duration<double>(end - start).count();
    run.peakKib = usage.ru_maxrss;
    if (WIFEXITED(status))
        run.exitStatus = WEXITSTATUS(status);
    return run;
}

ChildRun runChildToEnd(const std::vector<std::string> &argv, const std::string &outputFile,
                       const Environment &changed)
{
    int output = -1;
    if (!outputFile.empty()) {
        output = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (output < 0) {
            std::perror(outputFile.c_str());
            std::exit(1);
        }
    }
    // Made before the clock starts: the child's time is its own.
    std::vector<char *> environment = environmentWith(changed);
    ChildRun run;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = spawn(argv, output, environment.data());
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakKib = usage.ru_maxrss;
    // A child ended by a signal keeps the exit status of -1.
    if (WIFEXITED(status))
        run.exitStatus = WEXITSTATUS(status);
    if (output >= 0)
        close(output);
    return run;
}

ChildRun runMeasuredChild(const std::string &helper, const std::vector<std::string> &argv,
                          const Environment &changed)
{
    int fds[2];
    if (pipe(fds) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    std::vector<std::string> all{helper};
    all.insert(all.end(), argv.begin(), argv.end());
    std::vector<char *> environment = environmentWith(changed);
    const pid_t pid = spawn(all, fds[1], environment.data());
    close(fds[1]);
    char text[256] = {};
    std::size_t got = 0;
    for (;;) {
        // The last byte stays zero to end the string. Once 255 bytes are in, the length asked for
        // is 0, read returns 0 and the loop ends.
        const ssize_t n = read(fds[0], text + got, sizeof text - 1 - got);
        if (n <= 0)
            break;
        got += std::size_t(n);
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ChildRun run;
    // Seconds, KiB and exit status in that order: "0.125 20480 0" is an eighth of a second, 20 MiB
    // and success. The exit status is thus the measured program's, not the helper's.
    if (std::sscanf(text, "%lf %ld %d", &run.seconds, &run.peakKib, &run.exitStatus) != 3) {
        std::fprintf(stderr, "%s gave no measurement\n", helper.c_str());
        std::exit(1);
    }
    return run;
}
