#include "view/panels/name_box.h"

namespace view {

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
