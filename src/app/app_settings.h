#pragma once

#include <filesystem>

#include "model/options.h"

namespace vo {

class FloatingBarControl;

// The settings file: the options and the floating bar's size and place. Read once at start-up;
// written at exit and when the bar's size changes, and never before it has been read nor when
// it could not be read (that would put the defaults over the user's file).
class AppSettings {
public:
    AppSettings(std::filesystem::path file, Options& options, FloatingBarControl& bar);

    const std::filesystem::path& file() const { return file_; }
    void load();
    // Best-effort: an unreadable option or a failed write leaves the old file.
    void save();

private:
    std::filesystem::path file_;
    Options& options_;
    FloatingBarControl& bar_;
    bool writable_ = false;  // read, or found missing
};

}  // namespace vo
