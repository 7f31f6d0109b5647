#pragma once
// A test body run in a child process of its own: a file-size limit, a signal disposition or a
// result file recorded as not written stays in the child, and a stop ends the child alone.
#include <csignal>
#include <cstdlib>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace talven::test {

// Runs `body` in a child process (the file-size signal ignored there, so that a write beyond a
// limit fails as a write); the child's exit status: 0 when the body returns, the status of its own
// std::_Exit otherwise; -1 when no child could be made or it did not exit.
template <typename Body>
int in_child(Body body) {
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        body();
        std::_Exit(0);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

}  // namespace talven::test
