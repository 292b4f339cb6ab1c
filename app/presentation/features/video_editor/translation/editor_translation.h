#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoroTask>

namespace quillet {

class TranslationModal;
class VideoEditorPage;

// The caption editor's translation: the Translate button opens the language chooser; a new
// language is translated by the service from the original captions, while the original and the
// existing translation are only switched to. Outcomes are shown in the editor's snack bar.
class EditorTranslation : public QObject
{
    Q_OBJECT
public:
    // Plugs the translation into the page's Translate button; the object lives as the page's child.
    static EditorTranslation *attach(VideoEditorPage *page);
    ~EditorTranslation() override;

    // The Translate button: checks, then the chooser.
    void showTranslationModal();
    // The request for one language (English name and code) under a tracking key.
    QCoro::Task<void> translateCaptions(QString languageName, QString languageCode, QString trackingKey);

    TranslationModal *modal() const;

private:
    explicit EditorTranslation(VideoEditorPage *page);

    QPointer<VideoEditorPage> m_page;
    QPointer<TranslationModal> m_modal;
};

} // namespace quillet
