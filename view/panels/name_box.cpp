#include "view/panels/name_box.h"

namespace view {

std::string cutWithEllipsis(const std::string& text, const std::function<bool(const std::string&)>& fits) {
  if (fits(text)) return text;
  static const std::string kEllipsis = "\u2026";
  auto cut = [&](int count) { return names::cutToCharacters(text, count) + kEllipsis; };
  // A name is never shown as an ellipsis alone, which tells no row from another: its first
  // character stays, whatever the room (a text of one character stays whole).
  const int characters = names::nameCharacters(text);
  if (characters <= 1) return text;
  // The most characters that fit: the text grows with every character, so the search halves.
  int most = 1, over = characters;
  while (over - most > 1) {
    const int mid = (most + over) / 2;
    if (fits(cut(mid)))
      most = mid;
    else
      over = mid;
  }
  return cut(most);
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
