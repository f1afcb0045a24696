#pragma once

#include <QString>

namespace kit {
class Label;
class PictureBox;
} // namespace kit

namespace media {

class CommonDialog;
class MultimediaControl;

// The controls of the main window that the two file commands work on.
struct MediaPanel {
    kit::PictureBox& progressBar; // Picture1, under "Initializing %"
    kit::Label& pathLabel;        // Label1
    CommonDialog& dialog;         // CommonDialog1
    MultimediaControl& control;   // MMControl1
};

extern const QString audioFilter;
extern const QString videoFilter;

// "Trelvane Audio Files": the message, the Initializing animation, then the
// file chosen in the dialog opened in the multimedia control.
void Sound(const MediaPanel& panel);
// "Trelvane Video Files": the file chosen in the dialog opened in the control.
void Sound2(const MediaPanel& panel);
// A file given without the dialog, opened as the commands open theirs.
void openFile(const MediaPanel& panel, const QString& path);

} // namespace media
