// The "Button.txt" parser on arbitrary text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "liquid/game/GameMenu.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<Button> buttons;
  std::string error;
  parseButtons(std::string(reinterpret_cast<const char*>(data), size), buttons, &error);
  // However many buttons the text holds, the list never exceeds kMaxButtons.
  if (buttons.size() > static_cast<size_t>(kMaxButtons)) __builtin_trap();
  for (const Button& b : buttons) {
    // A frame is -1 or the index of a button that was kept.
    if (b.frame < -1 || b.frame >= static_cast<int>(buttons.size())) __builtin_trap();
  }
  return 0;
}
