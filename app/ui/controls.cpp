/*
 * Looks up and selects the items of popups and the cells of matrices by tag, title or index, and
 * sets the check marks of a group. Each lookup scans in order, so with duplicate tags or titles
 * the first match wins. An unknown tag or title, or an index out of range, gives -1, null or false
 * and leaves `selected` as it was. Nothing keeps `selected` within range, so every read of it
 * checks the bounds first.
 */
#include "app/ui/controls.h"

namespace app::ui {

// -1 also when `selected` is out of range, as in an empty popup, where the default 0 points at
// nothing.
int Popup::selectedTag() const {
  const Item* i = selectedItem();
  return i ? i->tag : -1;
}

const Item* Popup::selectedItem() const {
  if (selected < 0 || selected >= static_cast<int>(items.size())) return nullptr;
  return &items[static_cast<size_t>(selected)];
}

bool Popup::selectItemWithTag(int tag) {
  const int i = indexOfTag(tag);
  if (i < 0) return false;
  selected = i;
  return true;
}

bool Popup::selectItemWithTitle(const std::string& title) {
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].title == title) {
      selected = static_cast<int>(i);
      return true;
    }
  return false;
}

bool Popup::selectItemAtIndex(int index) {
  if (index < 0 || index >= static_cast<int>(items.size())) return false;
  selected = index;
  return true;
}

int Popup::indexOfTag(int tag) const {
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].tag == tag) return static_cast<int>(i);
  return -1;
}

Item* Popup::itemWithTag(int tag) {
  const int i = indexOfTag(tag);
  return i < 0 ? nullptr : &items[static_cast<size_t>(i)];
}

Item* Popup::itemAtIndex(int index) {
  if (index < 0 || index >= static_cast<int>(items.size())) return nullptr;
  return &items[static_cast<size_t>(index)];
}

int Matrix::selectedTag() const {
  if (selected < 0 || selected >= static_cast<int>(cells.size())) return -1;
  return cells[static_cast<size_t>(selected)].tag;
}

bool Matrix::selectCellWithTag(int tag) {
  for (size_t i = 0; i < cells.size(); ++i)
    if (cells[i].tag == tag) {
      selected = static_cast<int>(i);
      return true;
    }
  return false;
}

Item* Matrix::cellWithTag(int tag) {
  for (Item& c : cells)
    if (c.tag == tag) return &c;
  return nullptr;
}

const Item* Matrix::cellWithTag(int tag) const {
  for (const Item& c : cells)
    if (c.tag == tag) return &c;
  return nullptr;
}

// An unchecked cell and a missing one both give 0, so callers cannot tell them apart.
int Matrix::intValueOfTag(int tag) const {
  const Item* c = cellWithTag(tag);
  return c ? c->state : 0;
}

void checkOnly(const std::vector<Item*>& group, const Item* on) {
  // With a null `on` no pointer matches, so every item is unchecked.
  for (Item* i : group) i->state = (i == on) ? 1 : 0;
}

}  // namespace app::ui
