#pragma once

#include "core/models/caption_segment.h"

#include <QAbstractButton>
#include <QList>

#include <functional>

class QLabel;

namespace quillet {

class AppLocalizations;

// The control bar's "max words" button: shows the editor's words per segment and opens the
// words-per-segment sheet with the captions as they are when it is tapped.
class WordsPerSegmentControl : public QAbstractButton
{
    Q_OBJECT
public:
    explicit WordsPerSegmentControl(const AppLocalizations &texts, QWidget *parent = nullptr);

    // The editor's values, handed over on every rebuild.
    void setInputs(int wordsPerSegment, std::function<void(int)> onChanged, QList<CaptionSegment> segments);
    int wordsPerSegment() const { return m_wordsPerSegment; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showWordsPerSegmentSheet();

    const AppLocalizations &m_texts;
    int m_wordsPerSegment = 3;
    std::function<void(int)> m_onChanged;
    QList<CaptionSegment> m_segments;
    QLabel *m_value;
};

} // namespace quillet
