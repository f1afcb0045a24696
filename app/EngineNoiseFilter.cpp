#include "EngineNoiseFilter.h"

#include "platform/FullWrite.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace app {

namespace {

const char noise[] = "Fontconfig error: Cannot load default config file";

// What cannot be written to the terminal is lost: there is nobody to tell.
void writeAll(int fd, const char* data, size_t size) { (void)platform::writeFully(fd, data, size); }

// Passes lines from the pipe to standard error until every writer is gone.
// A line still unfinished after a tenth of a second goes on as it is.
[[noreturn]] void passOn(int from, int to)
{
    std::string pending;
    char buffer[4096];
    for (;;) {
        pollfd readable{from, POLLIN, 0};
        const int ready = ::poll(&readable, 1, pending.empty() ? -1 : 100);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0) {
            writeAll(to, pending.data(), pending.size());
            pending.clear();
            continue;
        }
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        pending.append(buffer, size_t(got));
        for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
            if (pending.compare(0, sizeof noise - 1, noise) != 0)
                writeAll(to, pending.data(), end + 1);
            pending.erase(0, end + 1);
        }
    }
    writeAll(to, pending.data(), pending.size());
    ::_exit(0);
}

} // namespace

void filterEngineNoise()
{
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return;
    const pid_t filter = ::fork();
    if (filter < 0) {
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        return;
    }
    if (filter == 0) {
        // The filter lives until the program and its engine are gone; an
        // interrupt at the terminal is the program's to answer.
        std::signal(SIGINT, SIG_IGN);
        std::signal(SIGHUP, SIG_IGN);
        ::close(pipeEnds[1]);
        passOn(pipeEnds[0], STDERR_FILENO);
    }
    ::close(pipeEnds[0]);
    // dup2 leaves the new descriptor without close-on-exec: programs the
    // player starts write through the filter too, as they would to the terminal.
    ::dup2(pipeEnds[1], STDERR_FILENO);
    ::close(pipeEnds[1]);
}

} // namespace app
