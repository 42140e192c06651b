#pragma once
// A run over many frames needs the same large blocks for every frame.

namespace rz::measure {

// Keeps the memory freed after one frame for the next, instead of handing it back to the system
// and faulting fresh zeroed pages in again (glibc does by default, for blocks of 128 KiB and
// more and for the top of its heap): that cost more than reading a 16-bit FITS frame. Nothing
// elsewhere.
void KeepFreedMemory();

}  // namespace rz::measure
