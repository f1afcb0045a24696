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
}

void VideoWindow::showFrame(const QImage& frame, qint64 streamNs)
{
    if (frame.size() != m_frame.size()) {
        setFixedSize(frame.size());
        m_centring->centreAgain();
    }
    m_frame = frame;
    m_shownNs = streamNs;
    ++m_framesShown;
    update();
    emit frameShown();
}

void VideoWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_frame.isNull())
        painter.fillRect(rect(), Qt::black);
    else
        painter.drawImage(0, 0, m_frame);
}

void VideoWindow::closeEvent(QCloseEvent* event)
{
    hide();
    event->ignore();
}

} // namespace media
