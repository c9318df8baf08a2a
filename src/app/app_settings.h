#pragma once

#include <filesystem>
#include <functional>

#include "model/options.h"

namespace vo {

class FloatingBarControl;

// The settings file: the options and the floating bar's size and place. Read once at start-up;
// written at exit and when the bar's size changes, and never before it has been read nor when
// it could not be read (that would put the defaults over the user's file).
class AppSettings {
public:
    // `may_write` says at each save whether this copy of the program may write the file (empty:
    // always).
    AppSettings(std::filesystem::path file, Options& options, FloatingBarControl& bar,
                std::function<bool()> may_write = {});

    // The folder the settings file lives in: `given`, else the user's home as the system names
    // it, else Qt's.
    static std::filesystem::path home_folder(const std::filesystem::path& given);

    const std::filesystem::path& file() const { return file_; }
    void load();
    // Best-effort: an unreadable option or a failed write leaves the old file.
    void save();

private:
    std::filesystem::path file_;
    Options& options_;
    FloatingBarControl& bar_;
    std::function<bool()> may_write_;
    bool writable_ = false;  // read, or found missing
};

}  // namespace vo
