#pragma once

namespace kit {

class PictureBox;

// Turns a picture box into a percentage bar: the value centred as a label,
// and a bar from the left edge to the value laid over it in NOT-XOR, so that
// the covered part of the label shows inverted. Every call repaints the
// whole box; it leaves AutoRedraw on, ScaleWidth 100 and DrawMode 10.
void updateprogress(PictureBox& box, double value);

} // namespace kit
