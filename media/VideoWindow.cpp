#include "VideoWindow.h"

#include "platform/ScreenCentring.h"

#include <QCloseEvent>
#include <QPainter>

namespace media {

VideoWindow::VideoWindow(VideoFrames& frames) : m_frames(frames), m_centring(new platform::ScreenCentring(*this))
{
    setObjectName(QStringLiteral("VideoWindow"));
    setWindowTitle(frames.title());
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(160, 120);
    connect(&frames, &VideoFrames::show, this, &VideoWindow::showFrame);
    connect(&frames, &VideoFrames::presented, this, &QWidget::show);
    // Guessed from the last window's frame until this one has its own.
    m_centring->onFramed([this] { fitPicture(m_frame.size()); });
    // While pictures follow one another, a picture shown smaller is scaled
    // quickly; the one that stays is scaled smoothly, once none follows it.
    m_stillAfter.setSingleShot(true);
    m_stillAfter.setInterval(120);
    connect(&m_stillAfter, &QTimer::timeout, this, [this] {
        m_moving = false;
        if (m_frame.size() != size())
            update();
    });
}

void VideoWindow::fitPicture(QSize picture)
{
    // At the video's own size, unless that is larger than the screen: then
    // smaller, keeping its shape, so that the whole picture and the title
    // bar show.
    const QSize fitted = platform::fittingClientSize(picture, m_centring->frame());
    if (picture.isEmpty() || fitted == size())
        return;
    setFixedSize(fitted);
    m_centring->centreAgain();
}

void VideoWindow::showFrame(const QImage& frame, qint64 streamNs)
{
    if (frame.size() != m_frame.size())
        fitPicture(frame.size());
    m_moving = m_stillAfter.isActive();
    m_stillAfter.start();
    m_frame = frame;
    m_shownNs = streamNs;
    ++m_framesShown;
    update();
    emit frameShown();
}

void VideoWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_frame.isNull()) {
        painter.fillRect(rect(), Qt::black);
    } else if (m_frame.size() == size()) {
        painter.drawImage(0, 0, m_frame);
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, !m_moving);
        painter.drawImage(rect(), m_frame);
    }
}

void VideoWindow::closeEvent(QCloseEvent* event)
{
    hide();
    event->ignore();
}

} // namespace media
