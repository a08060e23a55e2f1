// The box asking for another name for a round the score server refused for its name, drawn with
// Dear ImGui over the main window.
#include <imgui.h>

#include "app/controller.h"
#include "app/round_name_box.h"
#include "platform/media/game_window.h"

namespace app {

void drawRoundNameBox(controller& c) {
  RoundNameBox& box = c.roundNameBox;
  if (!box.open) return;
  const ImGuiViewport* vp = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(ImVec2(vp->WorkPos.x + vp->WorkSize.x * 0.5f, vp->WorkPos.y + vp->WorkSize.y * 0.5f),
                          ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
  ImGui::SetNextWindowSize(ImVec2(480, 0), ImGuiCond_Always);  // as tall as the problem line needs
  platform::fitNextPanel(box.title.c_str());
  bool open = true;
  if (ImGui::Begin(box.title.c_str(), &open, ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings)) {
    if (ImGui::IsWindowAppearing()) ImGui::SetWindowFocus();
    ImGui::PushTextWrapPos(0.0f);
    ImGui::TextUnformatted(box.message.c_str());
    ImGui::PopTextWrapPos();
    ImGui::Spacing();
    if (box.told) {
      // Only tells what became of the round sent: nothing more to type.
      const bool key = ImGui::IsWindowFocused() && (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false) ||
                                                    ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false));
      if (ImGui::Button("OK", ImVec2(110, 0)) || key)
        c.closeRoundNameBox();
      ImGui::End();
      return;
    }
    // While the server answers a Send nothing in the box takes a click.
    ImGui::BeginDisabled(box.sending);
    if (box.focusNext) {
      ImGui::SetKeyboardFocusHere();
      box.focusNext = false;
    }
    ImGui::SetNextItemWidth(-1.0f);
    view::nameInput("##roundName", box.name, box.maxCharacters);
    // Return in the box sends, as the button does.
    const bool entered = ImGui::IsItemDeactivated() && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false);
    // Why the name typed will not be taken, told at once; what the server said after a Send below.
    view::nameRefusalLine(box.verdict.why(box.name, names::boardName));
    if (const std::string& problem = box.shownProblem(); !problem.empty()) {
      // A Send under way is told in the text's own colour; why a name is not taken stands out.
      ImGui::PushStyleColor(ImGuiCol_Text, box.sending ? ImGui::GetStyleColorVec4(ImGuiCol_Text)
                                                       : ImVec4(1.0f, 0.55f, 0.45f, 1.0f));
      ImGui::PushTextWrapPos(0.0f);
      ImGui::TextUnformatted(problem.c_str());
      ImGui::PopTextWrapPos();
      ImGui::PopStyleColor();
    }
    ImGui::Spacing();
    if (ImGui::Button("Send", ImVec2(110, 0)) || entered) {
      c.sendRoundUnderName();
      box.focusNext = box.open;
    }
    ImGui::SameLine();
    if (ImGui::Button("Later", ImVec2(110, 0))) c.putOffRoundName();
    ImGui::SameLine();
    if (ImGui::Button("Don't Send", ImVec2(110, 0))) c.dropRoundAwaitingName();
    ImGui::EndDisabled();
  }
  ImGui::End();
  if (!open) {
    if (box.told)
      c.closeRoundNameBox();
    else
      c.putOffRoundName();
  }
}

}  // namespace app
