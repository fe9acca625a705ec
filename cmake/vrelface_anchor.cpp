// The shared object is assembled from the subsystem archives; this translation
// unit only gives the target a source of its own.
namespace vrel {
extern const char kLibraryName[];
const char kLibraryName[] = "vrelface";
}  // namespace vrel
