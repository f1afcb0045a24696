/*
 * Routes the ending signals through a nonblocking pipe into the Qt event loop: the handler writes
 * one byte, and a socket notifier on the read end calls endTheProgram. The pipe is shared by the
 * whole process, so only the first instance installs anything.
 */
#include "EndingSignals.h"

#include <QApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int endingSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The pipe the handler writes to: [0] read by the event loop, [1] written.
int g_pipe[2] = {-1, -1};

void onEndingSignal(int number)
{
    // The handler may interrupt any code between two calls, so errno is put back as it was.
    const int savedErrno = errno;
    const char byte = char(number);
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = savedErrno;
}

} // namespace

EndingSignals::EndingSignals()
{
    if (g_pipe[0] >= 0 || ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        // Reading until the nonblocking read fails folds several signals that came close together
        // into one end.
        while (::read(g_pipe[0], &byte, 1) == 1) {
        }
        endTheProgram();
    });
    struct sigaction action {};
    action.sa_handler = onEndingSignal;
    sigemptyset(&action.sa_mask);
    // Once: a program that does not end on the first signal ends on the next.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (const int number : endingSignals)
        ::sigaction(number, &action, nullptr);
}

EndingSignals::~EndingSignals()
{
    if (!m_notifier)
        return;
    // Default handling is restored before the pipe closes, so no late signal writes to a closed
    // descriptor.
    for (const int number : endingSignals)
        ::signal(number, SIG_DFL);
    m_notifier.reset();
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void EndingSignals::endTheProgram()
{
    m_requested = true;
    QApplication::closeAllWindows();
    QCoreApplication::exit(0);
}

void EndingSignals::finishClosing() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

} // namespace platform
