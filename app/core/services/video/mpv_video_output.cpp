#include "core/services/video/mpv_video_output.h"

#include "core/services/video/mpv_library.h"
#include "core/services/video/mpv_player.h"

#include <QTransform>


namespace quillet {

namespace {

// Runs on a libmpv thread; release() clears it before the output goes away.
void onRenderUpdate(void *output)
{
    QMetaObject::invokeMethod(static_cast<MpvVideoOutput *>(output), "update", Qt::QueuedConnection);
}

} // namespace

MpvVideoOutput::MpvVideoOutput(MpvPlayer *player, QObject *parent) : QObject(parent), m_player(player)
{
    if (!player || !player->isValid())
        return;
    char apiType[] = MPV_RENDER_API_TYPE_SW;
    mpv_render_param parameters[] = {{MPV_RENDER_PARAM_API_TYPE, apiType}, {MPV_RENDER_PARAM_INVALID, nullptr}};
    if (player->library()->render_context_create(&m_context, player->handle(), parameters) < 0) {
        m_context = nullptr;
        return;
    }
    player->library()->render_context_set_update_callback(m_context, &onRenderUpdate, this);
}

MpvVideoOutput::~MpvVideoOutput()
{
    release();
}

void MpvVideoOutput::release()
{
    if (!m_context)
        return;
    const MpvLibrary *library = m_player->library();
    library->render_context_set_update_callback(m_context, nullptr, nullptr);
    library->render_context_free(std::exchange(m_context, nullptr));
}

void MpvVideoOutput::setFrameSize(const QSize &size, int rotation)
{
    m_rotation = rotation;
    // libmpv's software renderer asserts on some odd target sizes; a preview loses nothing
    // by dropping one line or column.
    // Tiny targets trip the same assertion, so nothing is rendered until the size is known.
    m_frameSize = size.width() >= 16 && size.height() >= 16 ? size : QSize();
}

void MpvVideoOutput::update()
{
    if (!m_context)
        return;
    const MpvLibrary *library = m_player->library();
    if (!(library->render_context_update(m_context) & MPV_RENDER_UPDATE_FRAME))
        return;
    if (m_frameSize.isEmpty())
        return; // the first frames come before the video's size is known
    const QSize size = m_frameSize;
    if (m_frame.size() != size)
        m_frame = QImage(size, QImage::Format_RGB32);
    int renderSize[2] = {size.width(), size.height()};
    char format[] = "bgr0"; // the byte order of QImage::Format_RGB32 on little-endian machines
    size_t stride = static_cast<size_t>(m_frame.bytesPerLine());
    int blockForTargetTime = 0; // render now; the player keeps the timing
    mpv_render_param parameters[] = {
        {MPV_RENDER_PARAM_SW_SIZE, renderSize},
        {MPV_RENDER_PARAM_SW_FORMAT, format},
        {MPV_RENDER_PARAM_SW_STRIDE, &stride},
        {MPV_RENDER_PARAM_SW_POINTER, m_frame.bits()},
        {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &blockForTargetTime},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (library->render_context_render(m_context, parameters) < 0)
        return;
    m_displayFrame = m_rotation % 360 == 0 ? m_frame : m_frame.transformed(QTransform().rotate(m_rotation));
    emit frameChanged();
}

} // namespace quillet
