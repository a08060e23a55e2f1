// The PNG writer the scene pictures are saved with.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
