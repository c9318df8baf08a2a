#pragma once

#include <QString>
#include <filesystem>
#include <functional>

#include "app/file_job.h"
#include "document/macro_document.h"

namespace vo {

class CommandHost;
class ListCommands;

// The file commands: new, open, save, save as. Files are read and written off the UI thread;
// while one is, the commands that would change the document are refused.
class DocumentCommands {
public:
    DocumentCommands(CommandHost& host, MacroDocument& document, ListCommands& list);

    void new_macro();
    // Asks for a file, then opens it.
    void load_macro();
    // How an open_file() ended: the file is in, it could not be read (its error box has been
    // shown), or nothing was read (refused while busy, or the discard question was declined).
    enum class Opened { Yes, Failed, Declined };
    using OpenDone = std::function<void(Opened, const QString& error)>;

    // Opens this file as "Abrir…" does once it has one: the discard question, the error box
    // and the status line (a dropped file, the command line). done, if given, hears the end.
    void open_file(const std::filesystem::path& path, OpenDone done = {});
    void save_macro();
    void save_macro_as();
    void _write_file(const std::filesystem::path& path);

    FileJob& job() { return job_; }
    bool running() const { return job_.running(); }
    // A file is being read in.
    bool opening() const { return running() && opening_; }
    // Runs fn once the file being opened is in; dropped when the open fails. One at a time.
    void when_opened(std::function<void()> fn) { after_open_ = std::move(fn); }

private:
    // True, with a status message, while a recording or a playback runs (the recorder and the
    // player go on with the timeline they have, so the document must stay) or a file is busy.
    bool refuse_while_busy(const QString& before);
    bool confirm_discard(const QString& title);
    void read_file(const std::filesystem::path& path, OpenDone done = {});
    // Where the next file dialog starts: the folder of the last file opened or saved, at first
    // the user's Documents (the working folder is wherever a shortcut said, maybe the program's
    // own folder, where a user cannot write).
    QString dialog_dir() const;
    void remember_dir(const std::filesystem::path& file);

    CommandHost& host_;
    MacroDocument& document_;
    ListCommands& list_;
    FileJob job_;
    bool opening_ = false;
    std::function<void()> after_open_;
    QString last_dir_;
};

}  // namespace vo
