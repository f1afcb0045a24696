#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

namespace platform {

// Ends the program on SIGTERM, SIGINT and SIGHUP as its close box ends it:
// every window is closed, and with them the media devices, whose work
// folders go; then the event loops end, a message box's as well. The
// signal handler itself only writes to a pipe; the event loop does the
// rest. A second signal ends the program at once, as it would have.
class EndingSignals final : public QObject {
public:
    EndingSignals();
    ~EndingSignals() override;

    // Whether a signal came: one before the event loop runs leaves it unrun.
    bool requested() const { return m_requested; }
    // After the event loop: what closing the windows left to delete goes.
    static void finishClosing();

private:
    void endTheProgram();

    std::unique_ptr<QSocketNotifier> m_notifier;
    bool m_requested = false;
};

} // namespace platform
