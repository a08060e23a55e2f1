#include "view/panels/name_box.h"

#include <vector>

namespace view {

std::string cutToNameCharacters(const std::string& text, int count) {
  if (count <= 0) return std::string();
  if (names::nameCharacters(text) <= count) return text;
  // The places a cut may fall: before each byte that does not continue a UTF-8 sequence. The
  // count of a prefix never falls as the prefix grows, so the longest prefix within `count` is
  // found by halving.
  std::vector<size_t> cuts;
  for (size_t i = 1; i < text.size(); ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) cuts.push_back(i);
  size_t low = 0, high = cuts.size();  // cuts[0, low) fit; cuts[high, ...) do not
  while (low < high) {
    const size_t mid = (low + high) / 2;
    if (names::nameCharacters(std::string_view(text).substr(0, cuts[mid])) <= count)
      low = mid + 1;
    else
      high = mid;
  }
  return low == 0 ? std::string() : text.substr(0, cuts[low - 1]);
}

std::string sentNameRefusal(const std::string& sent) {
  const names::NameJudgement j = names::judgeName(sent);
  if (j.name) return std::string();
  return j.why.empty() ? std::string("it breaks the rule for names") : j.why;
}

std::string refusalLine(const std::string& reason) {
  return reason.empty() ? std::string() : "The score server will not take this name: " + reason;
}

void NameVerdict::judge(const std::string& typed, std::string (*sentAs)(const std::string&)) {
  if (judged_ && typed == typed_) return;
  typed_ = typed;
  reason_ = sentNameRefusal(sentAs ? sentAs(typed) : typed);
  why_ = refusalLine(reason_);
  judged_ = true;
}

const std::string& NameVerdict::why(const std::string& typed, std::string (*sentAs)(const std::string&)) {
  judge(typed, sentAs);
  return why_;
}

const std::string& NameVerdict::reason(const std::string& typed, std::string (*sentAs)(const std::string&)) {
  judge(typed, sentAs);
  return reason_;
}

}  // namespace view
