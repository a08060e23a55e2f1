// The PNG writer the view tests make their pictures with.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
