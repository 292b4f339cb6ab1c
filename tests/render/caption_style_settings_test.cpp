#include "core/models/caption_style.h"
#include "core/services/render/overlay_direct_compositor.h"
#include "core/services/render/overlay_frame_renderer.h"
#include "presentation/features/video_editor/video_editor_page_state.h"

#include <gtest/gtest.h>

using namespace quillet;

namespace {

template <typename Settings>
CaptionStyle untouched()
{
    return Settings().captionStyle();
}

template <typename Settings>
CaptionStyle throughSettings(const CaptionStyle &style)
{
    Settings settings;
    settings.setCaptionStyle(style);
    return settings.captionStyle();
}

struct Renderer
{
    const char *name;
    CaptionStyle (*untouched)();
    CaptionStyle (*throughSettings)(const CaptionStyle &);
    CaptionStyle defaults; // what the renderer paints with when nobody sets a style
    bool highlightsWords;
};

const Renderer kRenderers[] = {
    {"direct compositor", untouched<OverlayDirectCompositor::Settings>,
     throughSettings<OverlayDirectCompositor::Settings>,
     {.fontFamily = QString(),
      .fontSize = 48.0,
      .textColor = 0xFFFFFFFF,
      .backgroundColor = 0xFF000000,
      .activeWordColor = std::nullopt,
      .verticalPosition = 0.5},
     true},
    {"frame renderer", untouched<OverlayFrameRenderer::Settings>, throughSettings<OverlayFrameRenderer::Settings>,
     {.fontFamily = QStringLiteral("Kalameh"),
      .fontSize = 48.0,
      .textColor = 0xFFFFFFFF,
      .backgroundColor = 0x99000000,
      .activeWordColor = std::nullopt,
      .verticalPosition = 0.5},
     false},
};

} // namespace

TEST(CaptionStyleSettings, RenderersKeepTheirOwnDefaultsAndCarryEveryField)
{
    // Every field differs from both renderers' defaults and from every other field.
    const CaptionStyle chosen{.fontFamily = QStringLiteral("Vazirmatn"),
                              .fontSize = 91.5,
                              .textColor = 0xFF112233,
                              .backgroundColor = 0x80445566,
                              .activeWordColor = 0xFFFFD600,
                              .verticalPosition = 0.25};
    for (const Renderer &renderer : kRenderers) {
        SCOPED_TRACE(renderer.name);
        EXPECT_EQ(renderer.untouched(), renderer.defaults);

        CaptionStyle expected = chosen;
        if (!renderer.highlightsWords)
            expected.activeWordColor = std::nullopt;
        EXPECT_EQ(renderer.throughSettings(chosen), expected);
    }
}

TEST(CaptionStyleSettings, ANewProjectShowsTheEditorsStyle)
{
    const CaptionStyle editors{.fontFamily = QStringLiteral("Kalameh"),
                               .fontSize = 60.0,
                               .textColor = 0xFFFFFFFF,
                               .backgroundColor = 0x99000000,
                               .activeWordColor = std::nullopt,
                               .verticalPosition = 0.5};
    EXPECT_EQ(CaptionStyle(), editors);
    EXPECT_EQ(VideoEditorPageState::kDefaultTextColor, editors.textColor);
    EXPECT_EQ(VideoEditorPageState::kDefaultBackgroundColor, editors.backgroundColor);
    EXPECT_EQ(VideoEditorPageState::kDefaultFontSize, editors.fontSize);
    EXPECT_EQ(QString::fromLatin1(VideoEditorPageState::kDefaultFontFamily), editors.fontFamily);
    EXPECT_EQ(VideoEditorPageState::kDefaultVerticalPosition, editors.verticalPosition);
}
