#include "platform/resources.h"

#include <string>
#include <system_error>

namespace platform {

std::filesystem::path resourcePath(Game game, std::string_view name, std::string_view type) {
  if (name.empty()) return {};
  std::string file(name);
  if (!type.empty()) {
    file += '.';
    file += type;
  }
  // A resource name never leads out of the resource folder.
  if (file.find('/') != std::string::npos || file == "." || file == "..") return {};
  auto path = resourceDir(game) / file;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return {};
  return path;
}

}  // namespace platform
