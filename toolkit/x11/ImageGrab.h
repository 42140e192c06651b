#pragma once
// Reads rectangles of drawables (the root, a window's off-screen pixmap) as 0x00RRGGBB pixels.
// Through a shared-memory segment where the server offers MIT-SHM on this connection, so a read
// costs no copy through the socket; else through plain GetImage. The segment is kept between
// reads, grown as needed, and let go by Release.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <bit>
#include <cstdint>

#include "toolkit/Types.h"

namespace tk::x11 {

// Whether an image's pixels are 32-bit words in this machine's byte order (every TrueColor screen
// of today): its rows can then be read and written a word at a time, not through Xlib per pixel.
inline bool HoldsNativeWords(const XImage& image) {
    return image.bits_per_pixel == 32 && (image.byte_order == LSBFirst) == (std::endian::native == std::endian::little);
}

class ImageGrab {
public:
    // Without sharedMemory, every read goes through the socket (to measure what MIT-SHM saves).
    ImageGrab(Display* display, bool sharedMemory);
    ImageGrab(const ImageGrab&) = delete;
    ImageGrab& operator=(const ImageGrab&) = delete;
    ~ImageGrab();

    // Reads part of a drawable (in its own coordinates) into picture, resized to part; false when
    // the drawable could not be read (it has gone, or part is not inside it). visual is the drawable's.
    bool Read(Drawable drawable, Visual* visual, int depth, const Rect& part, Bitmap& picture);
    // Lets the shared segment go; the next read makes a new one.
    void Release();
    bool Holding() const { return segment_.shmaddr != nullptr; }
    bool SharedMemory() const { return shared_; }

private:
    XImage* Fetch(Drawable drawable, Visual* visual, int depth, const Rect& part);
    void Done(XImage* image);
    bool Attach(size_t bytes);

    Display* display_;
    bool shared_ = false;  // MIT-SHM works on this connection
    XShmSegmentInfo segment_{};
    size_t segmentBytes_ = 0;
};

}  // namespace tk::x11
