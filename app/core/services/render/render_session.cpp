/*
 * Builds the frames subfolder path and composed video path inside a session folder, from the
 * class's declared names.
 */
#include "core/services/render/render_session.h"

#include <QDir>

namespace quillet {

QString RenderSession::framesFolder(const QString &session)
{
    return QDir(session).filePath(QString::fromLatin1(kFramesFolderName));
}

QString RenderSession::outputPath(const QString &session)
{
    return QDir(session).filePath(QString::fromLatin1(kOutputName));
}

} // namespace quillet
