#pragma once

namespace kit {
class PictureBox;
}

namespace gallery {

// Copies the five member galleries' pictures into "Converted" as JPEG files,
// gallery by gallery, asking before the first and after each of the first
// four; then runs the progress animation on the bar and says where the copies are. A No
// ends it at once; a failed copy ends it with the error, keeping the copies
// made before. The group gallery is never exported, and no folder is made.
void exportPictures(kit::PictureBox& bar);

} // namespace gallery
