#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>

typedef struct _GstElement GstElement;
typedef struct _GstMessage GstMessage;

namespace media {

// One playbin and its bus. Every load, seek and restart begins a new
// generation, and each message comes with the generation it was posted
// under: one posted before the latest request is no answer to it.
// Messages are handled on the thread the pipeline lives in; those still on
// their way when it goes are dropped, and the bus keeps none.
class GstPipeline final : public QObject {
    Q_OBJECT
public:
    // The ends, errors, steps and completed state changes the device
    // follows.
    using MessageHandler = std::function<void(GstMessage* message, quint64 generation)>;

    // Throws AppError (device unavailable) when GStreamer has no playbin.
    explicit GstPipeline(const QString& path);
    ~GstPipeline() override;
    GstPipeline(const GstPipeline&) = delete;
    GstPipeline& operator=(const GstPipeline&) = delete;

    // For the sinks and flags, set before the first load.
    GstElement* playbin() const { return m_playbin; }
    void onMessage(MessageHandler handler) { m_handler = std::move(handler); }

    quint64 generation() const { return m_generation; }
    bool isCurrent(quint64 generation) const { return generation == m_generation; }
    bool isFromPlaybin(GstMessage* message) const;

    // Takes the file in place of the last one; it prerolls once paused.
    void load(const QString& file);
    // Returns a GstStateChangeReturn.
    int setState(int state);
    // Back to READY, where the sound output starts afresh at the next play.
    void resetToReady();
    // Sets PAUSED once more, in a new generation: an error during a
    // state change leaves it marked failed until the state is set again.
    int pauseAgain();
    bool seekExactly(qint64 streamNs);
    // Flushes and lands on the key frame at or before the stream time.
    bool seekKeyFrameBefore(qint64 streamNs);
    // Reads the stream again as when it was opened.
    bool readFromStart();
    // Decodes one buffer more, paused.
    bool stepFrame();
    std::optional<qint64> positionNs() const;
    std::optional<qint64> durationNs() const;

    // What an error message says, and whether it is the decoder's: one a
    // seek or restart can leave behind.
    struct Error {
        QString account;
        bool decoding = false;
    };
    static Error errorOf(GstMessage* message);
    // Whether a step's answer says that the stream ended before it.
    static bool stepReachedEnd(GstMessage* message);
    // Whether messages wait on the bus, unread: none should, ever.
    bool hasUnreadMessages() const;

private:
    static int onBusMessage(void* bus, GstMessage* message, void* self);
    void deliver(GstMessage* message, quint64 generation);

    GstElement* m_playbin = nullptr;
    MessageHandler m_handler;
    std::atomic<quint64> m_generation{0};
};

} // namespace media
