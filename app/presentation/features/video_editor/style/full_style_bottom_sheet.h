#pragma once

#include "core/models/caption_style.h"
#include "core/services/render/custom_caption_font.h"

#include <QList>
#include <QRgb>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

class QLabel;
class QSlider;
class QVBoxLayout;

namespace quillet {

class AppLocalizations;
class AspectGrid;
class ColorSwatch;

// The caption style editor in the editor's inspector: font size, vertical position, the three
// colours with presets and a picker, and the font family including the user's own fonts. It
// has no Apply: every change is reported at once, and the editor hands the new values back.
class FullStyleBottomSheet : public QWidget
{
    Q_OBJECT
public:
    enum ColorTab { TextColorTab = 0, ActiveWordTab = 1, BackgroundColorTab = 2 };

    using Style = CaptionStyle;

    using StylingChanged = std::function<void(QRgb textColor, QRgb backgroundColor,
                                              std::optional<QRgb> activeWordColor, double fontSize,
                                              const QString &fontFamily)>;

    // Whole: every section at once. InSteps: only the title and the scroll area; the caller
    // adds the sections with buildNextSection, each in a turn of the event loop of its own, so
    // that an opening screen never waits for the whole sheet at once.
    enum class Building { Whole, InSteps };

    explicit FullStyleBottomSheet(const AppLocalizations &texts, QWidget *parent = nullptr,
                                  Building building = Building::Whole);

    // Adds the next section (size, position, colours, fonts), showing the values in hand.
    // Returns whether any is left.
    bool buildNextSection();
    bool isComplete() const { return m_sectionsBuilt == kSectionCount; }
    // The sheet's last stop for the Tab key, once it is complete.
    QWidget *lastTabStop() const;

    // The editor's values, handed over on every rebuild. The first call takes them all; later
    // calls take only the style values that differ from the previous call's, so the sheet
    // follows changes the editor makes itself. The size is clamped to 40 to 250.
    void setInputs(const Style &style, const QList<CustomCaptionFont> &customFonts);

    void setOnStylingChanged(StylingChanged callback) { m_onStylingChanged = std::move(callback); }
    void setOnVerticalPositionChanged(std::function<void(double)> callback)
    {
        m_onVerticalPositionChanged = std::move(callback);
    }
    void setOnUploadCustomFont(std::function<void()> callback) { m_onUploadCustomFont = std::move(callback); }

    // What the sheet shows.
    const Style &style() const { return m_style; }
    int colorTab() const { return m_colorTab; }
    void setColorTab(int tab);
    // The selected tab's colour; the active-word tab shows the text colour until one is chosen.
    QRgb activeColor() const;
    const QList<QRgb> &activePresets() const;

    // Stores a colour in the selected tab's slot and reports it.
    void setActiveColor(QRgb color);
    // Opens the colour picker for the selected tab; a colour applied there is set as by
    // setActiveColor, closing it changes nothing.
    QCoro::Task<> pickActiveColor();

private:
    static constexpr int kSectionCount = 4;

    QWidget *buildTextSizeSection();
    QWidget *buildPositionSection();
    QWidget *buildColorsSection();
    QWidget *buildFontSection();
    QLabel *sectionLabel(const QString &text);
    void rebuildCustomFonts();
    void refresh();
    void refreshColors();
    void setFontSize(double size);
    void setVerticalPosition(double position);
    void setFontFamily(const QString &family);
    void setColorForTab(int tab, QRgb color);
    void updateStyling();
    QString tabName(int tab) const;

    const AppLocalizations &m_texts;
    Style m_style;
    std::optional<Style> m_previousInputs;
    QList<CustomCaptionFont> m_customFonts;
    int m_colorTab = TextColorTab;
    bool m_syncing = false;
    bool m_picking = false;
    int m_sectionsBuilt = 0;
    QVBoxLayout *m_column = nullptr;

    StylingChanged m_onStylingChanged;
    std::function<void(double)> m_onVerticalPositionChanged;
    std::function<void()> m_onUploadCustomFont;

    QSlider *m_sizeSlider = nullptr;
    QLabel *m_sizeValue = nullptr;
    QSlider *m_positionSlider = nullptr;
    QLabel *m_positionValue = nullptr;
    QList<QWidget *> m_tabs;
    ColorSwatch *m_cardSwatch = nullptr;
    QLabel *m_cardName = nullptr;
    QLabel *m_cardHex = nullptr;
    QWidget *m_noBackground = nullptr;
    AspectGrid *m_textPresets = nullptr;
    AspectGrid *m_backgroundPresets = nullptr;
    QList<AspectGrid *> m_fontGrids;
    QLabel *m_customFontsLabel = nullptr;
    AspectGrid *m_customFontsGrid = nullptr;
    QWidget *m_uploadFont = nullptr;
};

} // namespace quillet
