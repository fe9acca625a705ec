// The one translation unit that compiles stb_image's decoder (PNG and JPEG
// only) and stb_image_write's encoder; the headers elsewhere declare them.
// This file alone is built with the project's warnings relaxed, as the code
// is not ours.
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
