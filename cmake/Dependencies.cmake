# Every third-party library the two games and their tests use, all from Debian packages
# (scripts/install-deps installs them).
set(OpenGL_GL_PREFERENCE GLVND)
find_package(OpenGL REQUIRED COMPONENTS OpenGL GLX EGL)
find_package(GLUT REQUIRED)
find_package(X11 REQUIRED)
find_package(SDL2 REQUIRED CONFIG)
find_package(SDL2_mixer REQUIRED CONFIG)
find_package(OpenAL REQUIRED)
find_package(Freetype REQUIRED)
find_package(CURL REQUIRED)
find_package(ZLIB REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3 REQUIRED CONFIG)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED CONFIG)
find_package(PkgConfig REQUIRED)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
# libimgui.a needs these after it on the link line.
set_property(TARGET PkgConfig::IMGUI APPEND PROPERTY
  INTERFACE_LINK_LIBRARIES Freetype::Freetype SDL2::SDL2 OpenGL::GL)
# The interface's fonts learn the characters drawn from the text the library draws: its calls of
# ImDrawList::AddText (and ImFont::CalcTextSizeA, which measures text as it is drawn) go through
# the wrappers of tw_ui_text_capture (platform/media).
set_property(TARGET PkgConfig::IMGUI APPEND PROPERTY INTERFACE_LINK_LIBRARIES tw_ui_text_capture)
set_property(TARGET PkgConfig::IMGUI APPEND PROPERTY INTERFACE_LINK_OPTIONS
  "LINKER:--wrap=_ZN10ImDrawList7AddTextEPK6ImFontfRK6ImVec2jPKcS7_fPK6ImVec4"
  "LINKER:--wrap=_ZN10ImDrawList7AddTextERK6ImVec2jPKcS4_"
  "LINKER:--wrap=_ZNK6ImFont13CalcTextSizeAEfffPKcS1_PS1_")
find_package(Fontconfig REQUIRED)           # Fontconfig::Fontconfig

# Chipmunk ships neither a pkg-config file nor a CMake config.
find_path(CHIPMUNK_INCLUDE_DIR chipmunk/chipmunk.h REQUIRED)
find_library(CHIPMUNK_LIBRARY chipmunk REQUIRED)
add_library(chipmunk::chipmunk UNKNOWN IMPORTED)
set_target_properties(chipmunk::chipmunk PROPERTIES
  IMPORTED_LOCATION ${CHIPMUNK_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${CHIPMUNK_INCLUDE_DIR})

# stb is header-only; a user defines the *_IMPLEMENTATION macro in one source file.
find_path(STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb REQUIRED)
add_library(stb::stb INTERFACE IMPORTED)
set_target_properties(stb::stb PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${STB_INCLUDE_DIR})

# The golf game's upper half: MIDI songs, the score server and its store.
pkg_check_modules(FLUIDSYNTH REQUIRED IMPORTED_TARGET fluidsynth)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
# The score server decides which player names it takes by Unicode properties and composes them.
find_package(ICU REQUIRED COMPONENTS uc i18n)
