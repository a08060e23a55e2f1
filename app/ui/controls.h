// Plain models of the interface's controls: menu items, popups, check boxes, matrices of cells
// and text fields. The controller keeps every control's state (tags, check marks, enabled and
// hidden flags, texts) in these, and the panels' drawing code only shows and changes them, so
// every action can be run and checked without a window.
#pragma once

#include <string>
#include <vector>

namespace app::ui {

// A menu item, a popup's item or a matrix cell. `state` is the check mark (1 checked).
struct Item {
  std::string title;
  int tag = 0;
  int state = 0;
  bool enabled = true;
  bool hidden = false;
};

using MenuItem = Item;

// A popup button: its items and the selected one.
struct Popup {
  std::vector<Item> items;
  int selected = 0;
  bool enabled = true;
  bool hidden = false;
  bool autoenablesItems = true;

  void add(const std::string& title, int tag) { items.push_back(Item{title, tag}); }
  int selectedTag() const;
  const Item* selectedItem() const;
  // False (and nothing changes) when no item has the tag.
  bool selectItemWithTag(int tag);
  bool selectItemWithTitle(const std::string& title);
  bool selectItemAtIndex(int index);
  int indexOfTag(int tag) const;
  Item* itemWithTag(int tag);
  Item* itemAtIndex(int index);
};

// A matrix of cells: radio cells (one selected) or check cells (each with its state).
struct Matrix {
  std::vector<Item> cells;
  int selected = 0;
  bool enabled = true;
  bool hidden = false;

  void add(const std::string& title, int tag) { cells.push_back(Item{title, tag}); }
  int selectedTag() const;
  bool selectCellWithTag(int tag);
  Item* cellWithTag(int tag);
  const Item* cellWithTag(int tag) const;
  // The integer value of a check cell: its state (0 when there is no such cell).
  int intValueOfTag(int tag) const;
};

struct CheckBox {
  std::string title;
  int state = 0;
  bool enabled = true;
  bool hidden = false;
};

struct TextField {
  std::string text;
  float color[4] = {0, 0, 0, 1};
  bool hidden = false;
};

struct Button {
  std::string title;
  bool enabled = true;
};

// A window or panel of the interface: shown or not, and asked to come to the front.
struct Window {
  bool loaded = false;  // its first showing did what loading its interface file does
  bool visible = false;
  bool front = false;
  void show() { visible = true; front = true; }
  void close() { visible = false; front = false; }
};

// Checks exactly the one item of `group` whose pointer equals `on` (none when `on` is null).
void checkOnly(const std::vector<Item*>& group, const Item* on);

}  // namespace app::ui
