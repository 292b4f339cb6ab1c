#include "presentation/features/home/home_routes.h"

#include "presentation/app/navigator.h"
#include "presentation/app/placeholder_page.h"
#include "presentation/features/video_editor/video_editor_page.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace quillet {
namespace {

// Stands for a screen that has not been built yet; its button closes it.
QWidget *standIn(const QString &routeName, const QString &purpose, const QString &detail)
{
    auto *page = new QWidget;
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, Qt::black);
    page->setPalette(palette);
    auto *layout = new QVBoxLayout(page);
    auto *back = new QPushButton(QStringLiteral("\u2190"));
    back->setObjectName(QStringLiteral("standInBack"));
    back->setFixedWidth(48);
    QObject::connect(back, &QPushButton::clicked, page, [page] {
        if (Navigator *navigator = Navigator::of(page))
            navigator->pop();
    });
    layout->addWidget(back);
    layout->addWidget(new PlaceholderPage(routeName, purpose, detail), 1);
    return page;
}

} // namespace

QWidget *makeVideoProcessingPage(const QString &videoPath)
{
    return standIn(QStringLiteral("VideoProcessingPage"), QStringLiteral("Video processing"), videoPath);
}

QWidget *makeVideoEditorPage(const VideoEditorArguments &arguments)
{
    VideoEditorInputs inputs;
    inputs.thumbnail = arguments.thumbnail;
    inputs.videoUrl = arguments.videoUrl;
    inputs.trackingKey = arguments.trackingKey;
    return new VideoEditorPage(inputs);
}

} // namespace quillet
