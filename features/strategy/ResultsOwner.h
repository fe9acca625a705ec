// Which handle made the current results record (gl_outGalleryParam). Two
// handles in one process share the record pointer; a handle releases the
// record with its own resources only when it made it.
#pragma once

class VRELFaceGallery;

namespace vrel {

void setResultsOwner(const VRELFaceGallery* handle);
bool resultsOwnedBy(const VRELFaceGallery* handle);

}  // namespace vrel
