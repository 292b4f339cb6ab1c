#include "core/services/video/mpv_video_output.h"

#include "core/services/video/mpv_library.h"
#include "core/services/video/mpv_player.h"

#include <QCoroFuture>
#include <QPointer>
#include <QTransform>
#include <QtConcurrent>

namespace quillet {

namespace {

// Smaller targets trip an assertion in libmpv's software renderer.
constexpr int kSmallestTarget = 16;

bool isQuarterTurn(int degrees)
{
    return std::abs(degrees) % 180 == 90;
}

// Runs on a libmpv thread; release() clears it before the output goes away.
void onRenderUpdate(void *output)
{
    QMetaObject::invokeMethod(static_cast<MpvVideoOutput *>(output), "update", Qt::QueuedConnection);
}

struct RenderPass
{
    QImage frame; // null when there was nothing to draw
    bool newFrame = false;
};

// One render pass, on the render thread. A redraw is only a redraw of a frame libmpv has had:
// before its first frame it clears the target to transparent black, which is no picture.
RenderPass renderFrame(const MpvLibrary *library, mpv_render_context *context, bool redraw, bool hadFrame,
                       QImage target, int rotation)
{
    const bool newFrame = library->render_context_update(context) & MPV_RENDER_UPDATE_FRAME;
    if (!newFrame && !(redraw && hadFrame))
        return {};
    int renderSize[2] = {target.width(), target.height()};
    // The byte order of QImage::Format_RGB32 on little-endian machines. "bgra" rather than "bgr0":
    // the same conversion, but it writes 0xFF into the fourth byte, as RGB32 requires, where
    // "bgr0" leaves 0 (a video frame then reads as transparent wherever alpha is honoured).
    char format[] = "bgra";
    size_t stride = static_cast<size_t>(target.bytesPerLine());
    int blockForTargetTime = 0; // render now; the player keeps the timing
    mpv_render_param parameters[] = {
        {MPV_RENDER_PARAM_SW_SIZE, renderSize},
        {MPV_RENDER_PARAM_SW_FORMAT, format},
        {MPV_RENDER_PARAM_SW_STRIDE, &stride},
        {MPV_RENDER_PARAM_SW_POINTER, target.bits()},
        {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &blockForTargetTime},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (library->render_context_render(context, parameters) < 0)
        return {{}, newFrame};
    return {rotation % 360 == 0 ? target : target.transformed(QTransform().rotate(rotation)), newFrame};
}

} // namespace

MpvVideoOutput::MpvVideoOutput(MpvPlayer *player, QObject *parent) : QObject(parent), m_player(player)
{
    m_renderThread.setMaxThreadCount(1);
}

MpvVideoOutput::~MpvVideoOutput()
{
    release();
}

mpv_render_context *MpvVideoOutput::createContext(const MpvLibrary *library, mpv_handle *handle)
{
    char apiType[] = MPV_RENDER_API_TYPE_SW;
    mpv_render_param parameters[] = {{MPV_RENDER_PARAM_API_TYPE, apiType}, {MPV_RENDER_PARAM_INVALID, nullptr}};
    mpv_render_context *context = nullptr;
    return library->render_context_create(&context, handle, parameters) < 0 ? nullptr : context;
}

QCoro::Task<bool> MpvVideoOutput::start()
{
    if (m_context || !m_player || !m_player->isValid())
        co_return m_context != nullptr;
    QPointer<MpvVideoOutput> self(this);
    // The job writes m_created: release() and the destructor wait for the render thread first.
    auto create = [this, library = m_player->library(), handle = m_player->handle()] {
        m_created = createContext(library, handle);
    };
    co_await QtConcurrent::run(&m_renderThread, std::move(create));
    if (!self)
        co_return false;
    if (mpv_render_context *context = std::exchange(m_created, nullptr)) // none when released meanwhile
        adopt(context);
    co_return m_context != nullptr;
}

void MpvVideoOutput::adopt(mpv_render_context *context)
{
    m_context = context;
    m_player->library()->render_context_set_update_callback(m_context, &onRenderUpdate, this);
    // libmpv tells of new frames only: one it had before the callback was set is looked for now.
    update();
}

void MpvVideoOutput::release()
{
    if (m_context)
        m_player->library()->render_context_set_update_callback(m_context, nullptr, nullptr);
    m_renderThread.waitForDone();
    // So is a context made by a start that has not resumed yet.
    mpv_render_context *context = m_context ? std::exchange(m_context, nullptr) : std::exchange(m_created, nullptr);
    if (context)
        m_player->library()->render_context_free(context);
}

QSize MpvVideoOutput::displaySize() const
{
    return isQuarterTurn(m_rotation) ? m_decodedSize.transposed() : m_decodedSize;
}

void MpvVideoOutput::setFrameSize(const QSize &decodedSize, int rotation)
{
    if (decodedSize == m_decodedSize && rotation == m_rotation)
        return;
    m_decodedSize = decodedSize;
    m_rotation = rotation;
    m_redraw = true;
    update();
}

void MpvVideoOutput::setViewSize(const QSize &deviceSize)
{
    if (deviceSize == m_viewSize)
        return;
    m_viewSize = deviceSize;
    m_redraw = true;
    update();
}

QSize MpvVideoOutput::renderTarget() const
{
    const QSize full = displaySize();
    QSize upright = full;
    if (!m_viewSize.isEmpty()) {
        const QSize fitted = full.scaled(m_viewSize, Qt::KeepAspectRatio);
        if (fitted.width() < full.width())
            upright = fitted;
    }
    // Nothing is rendered for the views until the size is known.
    if (upright.width() < kSmallestTarget || upright.height() < kSmallestTarget)
        return {};
    return isQuarterTurn(m_rotation) ? upright.transposed() : upright;
}

QImage MpvVideoOutput::spareBuffer(const QSize &size)
{
    for (qsizetype i = 0; i < m_spares.size(); ++i) {
        if (m_spares.at(i).size() == size && m_spares.at(i).isDetached())
            return m_spares.takeAt(i);
    }
    QImage buffer(size, QImage::Format_RGB32);
    buffer.fill(Qt::black);
    return buffer;
}

void MpvVideoOutput::update()
{
    if (!m_context)
        return;
    m_wanted = true;
    if (!m_rendering)
        renderWhileWanted();
}

QCoro::Task<> MpvVideoOutput::renderWhileWanted()
{
    QPointer<MpvVideoOutput> self(this);
    m_rendering = true;
    while (m_wanted && m_context) {
        m_wanted = false;
        const QSize target = renderTarget();
        if (target.isEmpty()) {
            // Nothing can be drawn for the views yet, but libmpv's frame is still rendered, into a
            // throwaway target: its player waits for each frame to be rendered (up to a time-out
            // of its own) before it goes on, and reports the frame's size only after that.
            auto takeFrame = [library = m_player->library(), context = m_context] {
                QImage throwaway(kSmallestTarget, kSmallestTarget, QImage::Format_RGB32);
                return renderFrame(library, context, false, false, std::move(throwaway), 0).newFrame;
            };
            const bool newFrame = co_await QtConcurrent::run(&m_renderThread, std::move(takeFrame));
            if (!self || !m_context)
                co_return;
            m_hadFrame = m_hadFrame || newFrame;
            if (displaySize().isEmpty()) {
                emit frameSizeWanted(); // a size set now asks for a redraw of this frame
                if (!self || !m_context)
                    co_return;
            }
            continue;
        }
        // The buffer is moved in and back out, so the worker writes into it without a copy.
        auto render = [library = m_player->library(), context = m_context, redraw = std::exchange(m_redraw, false),
                       hadFrame = m_hadFrame, buffer = spareBuffer(target), rotation = m_rotation]() mutable {
            return renderFrame(library, context, redraw, hadFrame, std::move(buffer), rotation);
        };
        RenderPass pass = co_await QtConcurrent::run(&m_renderThread, std::move(render));
        if (!self || !m_context)
            co_return;
        m_hadFrame = m_hadFrame || pass.newFrame;
        if (pass.frame.isNull())
            continue;
        if (!m_frame.isNull() && m_rotation % 360 == 0) {
            m_spares.append(std::exchange(m_frame, QImage()));
            if (m_spares.size() > 2)
                m_spares.removeFirst();
        }
        m_frame = std::move(pass.frame);
        emit frameChanged();
    }
    m_rendering = false;
}

} // namespace quillet
