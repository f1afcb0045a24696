#pragma once

namespace kit {

// Tells screen readers what the classic controls are: a window as a frame
// with its caption, a frame as a group named by its caption, a picture box
// as a picture, or as a progress bar with its value where it serves as one.
// Called once, before the first window.
void installAccessibility();

} // namespace kit
