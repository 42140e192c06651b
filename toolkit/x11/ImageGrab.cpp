#include "ImageGrab.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include "Errors.h"

namespace tk::x11 {

namespace {

// One channel of a TrueColor pixel, scaled to 8 bits.
uint32_t Channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) return 0;
    const unsigned long lowest = mask & ~(mask - 1);
    return uint32_t((pixel & mask) / lowest * 255 / (mask / lowest));
}

uint32_t Rgb(const Visual& visual, unsigned long pixel) {
    return Channel(pixel, visual.red_mask) << 16 | Channel(pixel, visual.green_mask) << 8 |
           Channel(pixel, visual.blue_mask);
}

}  // namespace

ImageGrab::ImageGrab(Display* display, bool sharedMemory) : display_(display) {
    // A server on another machine offers the extension but cannot attach our memory; the first
    // attach tells, and from then on plain reads are used.
    shared_ = sharedMemory && XShmQueryExtension(display_);
}

ImageGrab::~ImageGrab() { Release(); }

bool ImageGrab::Attach(size_t bytes) {
    if (segment_.shmaddr && segmentBytes_ >= bytes) return true;
    Release();
    segment_.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (segment_.shmid < 0) return shared_ = false;
    segment_.shmaddr = static_cast<char*>(shmat(segment_.shmid, nullptr, 0));
    segment_.readOnly = False;
    bool attached = segment_.shmaddr != reinterpret_cast<char*>(-1);
    if (attached) {
        ErrorTrap trap(display_);
        XShmAttach(display_, &segment_);
        attached = !trap.Failed();
    }
    // Marked for removal at once: the system frees it when both sides have let go, even if we crash.
    shmctl(segment_.shmid, IPC_RMID, nullptr);
    if (!attached) {
        if (segment_.shmaddr != reinterpret_cast<char*>(-1)) shmdt(segment_.shmaddr);
        segment_ = {};
        return shared_ = false;
    }
    segmentBytes_ = bytes;
    return true;
}

void ImageGrab::Release() {
    if (!segment_.shmaddr) return;
    XShmDetach(display_, &segment_);
    XSync(display_, False);
    shmdt(segment_.shmaddr);
    segment_ = {};
    segmentBytes_ = 0;
}

XImage* ImageGrab::Fetch(Drawable drawable, Visual* visual, int depth, const Rect& part) {
    const auto width = unsigned(part.Width()), height = unsigned(part.Height());
    if (shared_ && Attach(size_t(width) * height * 4)) {
        XImage* image = XShmCreateImage(display_, visual, unsigned(depth), ZPixmap, segment_.shmaddr, &segment_, width,
                                        height);
        // Pixels wider than 32 bits would not fit the segment; such a drawable is read plainly.
        if (image && size_t(image->bytes_per_line) * height <= segmentBytes_ &&
            XShmGetImage(display_, drawable, image, part.Left, part.Top, AllPlanes))
            return image;
        if (image) Done(image);
        // A failed shared read may be a drawable that has gone; a plain read says the same at once.
    }
    return XGetImage(display_, drawable, part.Left, part.Top, width, height, AllPlanes, ZPixmap);
}

bool ImageGrab::Read(Drawable drawable, Visual* visual, int depth, const Rect& part, Bitmap& picture) {
    XImage* image = Fetch(drawable, visual, depth, part);
    if (!image) return false;
    picture.Width = part.Width();
    picture.Height = part.Height();
    picture.Pixels.resize(size_t(picture.Width) * size_t(picture.Height));
    // The usual layout, 8 bits a channel in 32-bit pixels of this machine's byte order, is copied
    // row by row; any other goes through Xlib pixel by pixel. The channels are the visual's: an
    // image read from a pixmap carries none.
    const bool plain = HoldsNativeWords(*image) && visual->red_mask == 0xFF0000 && visual->green_mask == 0xFF00 &&
                       visual->blue_mask == 0xFF;
    for (int32_t y = 0; y < picture.Height; ++y) {
        uint32_t* out = &picture.Pixels[size_t(y) * size_t(picture.Width)];
        const auto* row = reinterpret_cast<const uint32_t*>(image->data + size_t(y) * size_t(image->bytes_per_line));
        if (plain)
            for (int32_t x = 0; x < picture.Width; ++x) out[x] = row[x] & 0xFFFFFF;
        else
            for (int32_t x = 0; x < picture.Width; ++x) out[x] = Rgb(*visual, XGetPixel(image, x, y));
    }
    Done(image);
    return true;
}

void ImageGrab::Done(XImage* image) {
    // A shared image's pixels are the segment's, which stays.
    if (image->obdata) image->data = nullptr;
    XDestroyImage(image);
}

}  // namespace tk::x11
