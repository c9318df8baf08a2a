#include "app/dropped_file.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace vo {

DroppedFile DroppedFile::from(const QMimeData& data) {
    const QList<QUrl> urls = data.urls();
    if (urls.size() != 1)
        return {{}, QStringLiteral("Solte um único arquivo de macro (.json) para abri-lo.")};
    const QUrl& url = urls.front();
    if (!url.isLocalFile())
        return {{}, QStringLiteral("Só arquivos deste computador podem ser abertos.")};
    const QFileInfo info(url.toLocalFile());
    if (info.isDir())
        return {{}, QStringLiteral("Uma pasta não é um macro: solte um arquivo .json.")};
    return {std::filesystem::path(info.filePath().toStdU16String()), {}};
}

}  // namespace vo
