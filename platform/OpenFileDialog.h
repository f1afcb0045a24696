#pragma once

#include <QList>
#include <QString>

namespace platform {

// One entry of a dialog's file-type list: "MP3 Files(*.mp3)" and "*.mp3".
struct FileFilter {
    QString description;
    QString pattern;
    bool operator==(const FileFilter& other) const
    {
        return description == other.description && pattern == other.pattern;
    }
};

// The classic filter text: descriptions and patterns, all separated by "|".
// An odd last piece is a description without a pattern and is dropped.
QList<FileFilter> parseFilter(const QString& filter);

// What the program asks of the open-file dialog: the type list, the entry
// selected at first (1 for the first), the file name it starts with, and the
// folder it shows first.
struct OpenFileRequest {
    QList<FileFilter> filters;
    int filterIndex = 1;
    QString fileName;
    QString folder;
};

// What the user did: chose a file (its full path, and the type entry then
// selected) or cancelled.
struct OpenFileAnswer {
    bool accepted = false;
    QString fileName;
    int filterIndex = 1;
};

class OpenFileDialogService {
public:
    virtual ~OpenFileDialogService() = default;
    // Modal: returns when the user has chosen a file or cancelled.
    virtual OpenFileAnswer showOpen(const OpenFileRequest& request) = 0;
};

// The dialog that a person answers.
class QtOpenFileDialog final : public OpenFileDialogService {
public:
    OpenFileAnswer showOpen(const OpenFileRequest& request) override;
};

} // namespace platform
