// The fixed texts of the utilities exported for test programs (4:2:0 buffers,
// colour helpers, raw files). Log readers match on them, so they are written
// once here and used by the code and the tests.
#pragma once

namespace vrel::debugutil {

// INFO, when a raw file cannot be opened for reading: the path.
constexpr char kReadFileOpenFailedFormat[] = " error xxxxxxxxxxxxx path %s \n ";

// INFO, when a raw file holds fewer elements than asked: the path, the
// elements read and the elements asked.
constexpr char kReadFileShortFormat[] = "readFile short read path %s read %zu of %d elements";

// ERROR, when a raw file cannot be created: the path.
constexpr char kSaveFileOpenFailedFormat[] = "save_img2file cannot open path %s";

// ERROR, when the bytes asked cannot all be written to a raw file (a partial
// file is removed): the byte count and the path.
constexpr char kSaveFileWriteFailedFormat[] = "save_img2file cannot write %d bytes to path %s";

// ERROR, when no buffer can be obtained for a 4:2:0 image: its width, height,
// stride and scanline.
constexpr char kYuvBufferFailedFormat[] =
    "initYuvMemory no buffer for w %d h %d stride %d scanline %d";

// ERROR, when the process's memory reading cannot be opened or read: the
// path.
constexpr char kStatmUnreadableFormat[] = "get_virtual_memory cannot read %s";

}  // namespace vrel::debugutil
