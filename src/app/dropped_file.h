#pragma once

#include <QString>
#include <filesystem>

class QMimeData;

namespace vo {

// What was dropped on the main window: one local file to open, or why nothing is opened.
struct DroppedFile {
    std::filesystem::path path;
    // Empty when path is the file to open; otherwise the status message.
    QString refusal;

    static DroppedFile from(const QMimeData& data);
};

}  // namespace vo
