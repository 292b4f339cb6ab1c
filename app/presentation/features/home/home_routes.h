#pragma once

#include <QString>

class QWidget;

namespace quillet {

class AppLocalizations;

// What the caption editor opens a project with.
struct VideoEditorArguments
{
    QString thumbnail;
    QString videoUrl;
    QString trackingKey;
};

// The pages the projects screen pushes over itself. Each is the one place that names the screen
// it makes.
QWidget *makeVideoProcessingPage(const AppLocalizations &texts, const QString &videoPath);
QWidget *makeVideoEditorPage(const VideoEditorArguments &arguments);

} // namespace quillet
