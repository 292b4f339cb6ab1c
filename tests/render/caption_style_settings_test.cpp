/*
 * Pins the default caption style to one set of values in three places: the two renderers'
 * Settings, the CaptionStyle default constructor and the editor page's default constants. Changing
 * any one of them without the others fails these tests.
 */
#include "core/models/caption_style.h"
#include "core/services/render/overlay_direct_compositor.h"
#include "core/services/render/overlay_frame_renderer.h"
#include "presentation/features/video_editor/video_editor_page_state.h"

#include <gtest/gtest.h>

using namespace quillet;

// A caption nobody restyled renders as the editor shows it: both renderers start from the one
// caption style, not from defaults of their own.
TEST(CaptionStyleSettings, RenderersStartFromTheEditorsStyle)
{
    const struct
    {
        const char *name;
        CaptionStyle style;
    } renderers[] = {
        {"direct compositor", OverlayDirectCompositor::Settings().style},
        {"frame renderer", OverlayFrameRenderer::Settings().style},
    };
    for (const auto &renderer : renderers) {
        // Both renderers run through one loop, so SCOPED_TRACE puts the renderer's name into any
        // failure message.
        SCOPED_TRACE(renderer.name);
        EXPECT_EQ(renderer.style, CaptionStyle());
    }
}

// The defaults are written out literally, so a change to CaptionStyle's defaults fails here, and
// the editor page's constants are then checked field by field against the same values.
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
    // kDefaultFontFamily is read as Latin-1 text before it is compared with the QString family.
    EXPECT_EQ(QString::fromLatin1(VideoEditorPageState::kDefaultFontFamily), editors.fontFamily);
    EXPECT_EQ(VideoEditorPageState::kDefaultVerticalPosition, editors.verticalPosition);
}
