// Raw byte and float files read into and written from caller buffers, for
// examining and feeding the pipeline by hand. Exported for test programs;
// the pipeline itself never calls them.
#pragma once

// Reads `count` elements (bytes, or 32-bit floats in the machine's byte
// order) from the start of the file at `path` into `buffer`. 1 when all of
// them were read (a count of 0 reads nothing); 0 otherwise: when the file
// cannot be opened (INFO line with the path), or when it holds fewer elements
// than asked, or the count is negative or the buffer missing (INFO line with
// the path and the counts). After a short read the buffer holds the elements
// that were read.
int readFile(char* path, unsigned char* buffer, int count);
int readFile(char* path, float* buffer, int count);

// Writes `count` bytes of `data` as the whole content of the file at `path`
// (created or truncated; the descriptor is not inherited across exec). When
// the file cannot be opened nothing is written; when the bytes cannot all be
// written the partial file is removed (a regular file only). Both log at
// ERROR. A negative count or missing data with a positive count writes
// nothing and leaves any existing file as it was, also with an ERROR line.
void save_img2file(unsigned char* data, int count, char* path);
