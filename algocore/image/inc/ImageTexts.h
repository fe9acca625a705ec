// Fixed texts of the Image record's helpers: the lines of the checks, the
// description printer, the copies, the P010 conversions, the file helpers and
// the record set-up. Log readers match on these exact bytes; a line with
// arguments is named by its printf format.
#pragma once

namespace tesk {

// ---- checks and description (ImageCheck.cpp) --------------------------------

constexpr const char kImageNullLine[] = "image is null";
// Arguments: width, height, plane count.
constexpr const char kImageSizeFormat[] = "image err: w %d * h %d numPlane %d";
// An unusable plane. Arguments: index, width, height, stride, scanline, data,
// plane size.
constexpr const char kImagePlaneFormat[] =
    "plane.[%d](w:%d h:%d stride:%d scanline:%d data:%p plane_size:%d)";
// Arguments: the list.
constexpr const char kImageListNullFormat[] = "Invalid pListImage :%p";
// Arguments: the image count.
constexpr const char kImageListEmptyFormat[] = "Invalid inputImage imageNum :%d";
// Arguments: index, the status name of its check.
constexpr const char kImageListEntryFormat[] = "Invalid input Image id:%d, ret:%s";
// printfImage of a null record; the line ends in a blank and a newline.
// Arguments: the record.
constexpr const char kImageDescribeNullFormat[] = "algo: image:%p \n";
// printfImage's lines. Arguments: tag, line, function, then the record's plane
// count, buffer type, orientation, width, height, pixel count, buffer size and
// format, or a plane's index and the fields of kImagePlaneFormat.
constexpr const char kImageDescribeFormat[] =
    "[%s] %d %s num_plane %d bufferType %d orientation %d image_info(%d %d %d %d) format %d";
constexpr const char kImageDescribePlaneFormat[] =
    "[%s] %d %s plane.[%d](w:%d h:%d stride:%d scanline:%d data:%p plane_size:%d)";

// ---- copies (ImageCopy.cpp) -------------------------------------------------

// Arguments: source record, destination record.
constexpr const char kImageCopyRecordsFormat[] = "pIn %p pOut %p";
// Arguments: buffer, record.
constexpr const char kImageCopyBufferFormat[] = "pBuffer %p pOut %p";
// Arguments: buffer, plane count.
constexpr const char kImageCopyPlanesFormat[] = "pBuffer %p numPlane %u";
// Arguments: index, width, height, stride, scanline.
constexpr const char kImageCopyPlaneFormat[] = "plane.[%u](w:%u h:%u stride:%u scanline:%u)";

// ---- P010 conversions (ImageCovert.cpp) -------------------------------------

// Arguments: P010 samples, NV12 bytes, width, height, stride, scanline, P010
// stride, P010 scanline.
constexpr const char kP010ToNv12Format[] =
    "error p10:%p nv12:%p w:%d h:%d stride:%d scanLine:%d p010Stride:%d p010ScanLine:%d";
// Arguments: high-byte plane, low-bits plane, width, height, stride, scanline.
constexpr const char kP010SplitFormat[] = "error msb:%p lsb:%p w:%d h:%d stride:%d scanLine:%d";

// ---- files (ImageFile.cpp) --------------------------------------------------

// Arguments: path, record, width, height, stride, scanline.
constexpr const char kImageReadArgumentsFormat[] =
    "error : path %p image %p w %d h %d stride %d scanLine %d";
// Arguments: path, the file's length, the bytes the image needs.
constexpr const char kImageReadShortFormat[] =
    "file %s holds %d bytes, fewer than the image needs %u";
// Arguments: path, record.
constexpr const char kImageWriteArgumentsFormat[] = "error : path %p image %p";
// A failed plane write. Arguments: status, its name.
constexpr const char kImageWriteFailedFormat[] = "%d %s";

// ---- record set-up (ImageOperation.cpp) -------------------------------------

// Arguments: record, width, height, stride, scanline.
constexpr const char kImageSetFormat[] = "error : image %p w %d h %d stride %d scanLine %d";
// Arguments: record, buffer, width, height, stride, scanline.
constexpr const char kImageSetBufferFormat[] =
    "error : image %p pBuffer %p w %d h %d stride %d scanLine %d";
// Arguments: record, width, height.
constexpr const char kImageSetShortFormat[] = "error : image %p w %d h %d";
// Arguments: format, the stride used.
constexpr const char kImageStrideChangedFormat[] = "format %d and change stride %d";
// Arguments: width, height, stride, scanline.
constexpr const char kImageAllocateSizeFormat[] = "error w %d h %d stride %d scan_line %d";
constexpr const char kImageRecordAllocationFailedLine[] = "malloc error";
constexpr const char kImageBufferAllocationFailedLine[] = "malloc buffer failed";

}  // namespace tesk
