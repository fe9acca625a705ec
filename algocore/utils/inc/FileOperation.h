// File and folder helpers of the base library: exact-size reads and writes
// through a descriptor or a stream, a whole-file read into a traced buffer,
// folder listing by name suffix, text search over a list of texts and an
// in-place split of a text into tokens.
//
// Status codes: 0 success, 264 (SDK_FILE_EXIST_ERR) when the path cannot be
// opened, 269 (SDK_FILE_NO_WRITE_PERMISSION_ERR) when fewer bytes than asked
// were transferred or the size is negative. Every failure writes an error line.
#pragma once

#include <string>
#include <vector>

namespace tesk {

// Descriptor helpers. The file is opened read-write and created (mode 0777)
// when missing; one read or write call transfers exactly `size` bytes.
// readFile of a missing file therefore creates it empty and fails with 269.
int readFile(const char* path, void* buffer, int size);
// Writes from the start of the file without truncating it: an existing longer
// file keeps its tail.
int writeFile(const char* path, const void* buffer, int size);
// Appends to the end of the file.
int writeFileAdd(const char* path, const void* buffer, int size);

// Stream helpers. freadFile needs an existing file ("rb+"); fwriteFile creates
// or truncates ("wb+"); fwriteFileAdd creates or appends ("a+"). Writes are
// flushed before the status is given.
int freadFile(const char* path, void* buffer, int length);
int fwriteFile(const char* path, const void* buffer, int length);
int fwriteFileAdd(const char* path, const void* buffer, int length);

// Reads a whole file into a buffer of length + 1 bytes taken from
// tesk::Native::malloc (release it with tesk::Native::free), the byte after the
// contents set to zero. `length` receives the file's length. Gives null when
// the file cannot be opened, is empty, is 2 GiB or longer, the buffer cannot be
// allocated, or fewer bytes than the length could be read; after a short read
// or an oversized file `length` is 0.
char* freadFile(const char* path, int& length);

// Replaces `names` with the names of the folder's entries (other than "." and
// "..") that end with `suffix`, in the order the folder delivers them.
// 264 when the folder cannot be opened.
int getFileNames(const char* folder, std::vector<std::string>& names, const char* suffix);

// The same selection as getFileNames, appended as C strings. Each name is a
// copy owned by the caller, allocated with malloc: release every element with
// free() when done. 1039 (SDK_MEMORY_ALLOCATE_ERR) when a copy cannot be made;
// the copies made by that call are then released and not appended.
int getFiles(const char* folder, std::vector<char*>& names, const char* suffix);

// Index of the first element that contains `text`, -1 when none does.
int isSubsetSource(std::vector<char*>& sources, const char* text);

// Number of positions, over all elements, at which `text` occurs (overlapping
// occurrences counted).
int getSubsetSourceNumber(std::vector<char*>& sources, const char* text);

// The number of slots that split fills at most.
constexpr int kSplitMaxTokens = 64;

// Tokenises `text` in place at any of the `delimiters`, storing the tokens and
// then a null pointer in `tokens` (kSplitMaxTokens slots). Returns the number
// of slots written, the null included. With 64 tokens or more the slots hold
// the first 64 tokens, no null is stored, and 64 is returned.
long split(char* text, char** tokens, const char* delimiters);

}  // namespace tesk
