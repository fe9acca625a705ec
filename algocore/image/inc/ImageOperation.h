// Operations on the Image record: plane layout by format, creation through the
// traced allocator, file read and append, copies, checks and printing.
//
// Status codes: 0 success, 770 (SDK_INPUT_ARGUMENT_ERR) for refused
// arguments, 514 and 1027 from the checks. A refused call leaves the record
// as it was. Sizes are laid out in 64 bits and any plane size, buffer size or
// pixel count above 2^32 - 1 is refused; records with more than four planes
// are refused by every operation that walks planes.
#pragma once

#include "ImageDefine.h"

namespace tesk {

// Lays out the planes of `format` for the given sizes (all at least 1):
// writes width, height, pixelNum, format, bufferType 3, orientation 0,
// numPlane, the valid planes' sizes and bufferSize. Plane pointers, plane
// reserved fields and the fields of unused planes stay as they were.
int setImage(Image* image, int w, int h, int stride, int scanline, ImageFormatType format);
int setImage(Image& image, int w, int h, int stride, int scanline, ImageFormatType format);

// The same, then points the valid planes back to back into `buffer`.
int setImage(Image* image, void* buffer, int w, int h, int stride, int scanline,
             ImageFormatType format);
int setImage(Image& image, void* buffer, int w, int h, int stride, int scanline,
             ImageFormatType format);

// The first form with scanline h and stride w for the codes 10 to 24, 2 * w
// for every other code.
int setImage(Image* image, int w, int h, ImageFormatType format);
int setImage(Image& image, int w, int h, ImageFormatType format);

// A record from tesk::Native::malloc laid over `buffer`, or over a new traced
// buffer of bufferSize bytes when `buffer` is null. Null on refusal or when an
// allocation fails. Release with freeImage(Image*).
Image* createImage(void* buffer, int w, int h, int stride, int scanline, ImageFormatType format);
Image* createImage(void* buffer, int w, int h, ImageFormatType format);

// Frees plane 0's buffer with tesk::Native::free (whoever allocated it) and
// clears the pointer; the pointer form also frees the record. Always 0.
int freeImage(Image& image);
int freeImage(Image* image);

// Reads the whole file into a traced buffer and lays the record over it.
// A file shorter than the layout's bufferSize is refused (770) and its buffer
// released. On success plane 0 owns the buffer: release it with freeImage.
int readImage(const char* path, Image* image, int w, int h, int stride, int scanline,
              ImageFormatType format);
int readImage(const char* path, Image& image, int w, int h, int stride, int scanline,
              ImageFormatType format);

// Appends each valid plane's bytes to the file, in plane order. 770 when
// checkImage refuses the record; an append's own code when it fails.
int writeImage(const char* path, const Image* image);

// Copies the header and the valid planes' fields and bytes of `in` into
// `out`, whose plane pointers must already hold the input's plane sizes.
int copyToImage(const Image* in, Image* out);
// Fills the valid planes from a buffer packed plane after plane.
int copyBufferToImage(void* buffer, const Image* image);
// Packs the valid planes, plane after plane, into `buffer` (bufferSize bytes).
int copyToBuffer(const Image& image, void* buffer);
// Packs the pixels without row padding: each plane's rows of `width` bytes,
// plane after plane. Suits planes of one byte per sample.
int copyValidDataToBuffer(const Image& image, void* buffer);

// 0 for a usable record; 1027 for a null record or a bad plane, 514 for a bad
// header (zero width or height, more than four planes).
int checkImage(const Image* image);
// 0 when every image of the list passes checkImage; 1027 for a null list or a
// failing image, 770 for an empty list.
int checkImageListValid(InputImage* list);

// Logs the record at information level under the caller's tag, line and
// function. Always 770.
int printfImage(const Image* image, const char* tag, int line, const char* function);

// `value` rounded up to a multiple of `alignment`. Values that are negative or
// already a multiple, alignments of 0 or less, and results that would not fit
// an int give `value` unchanged.
int align(int value, int alignment);

}  // namespace tesk
