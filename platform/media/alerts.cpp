#include "platform/media/alerts.h"

#include <imgui.h>

#include <string>
#include <utility>

namespace platform {

int ScriptedAlerts::nextAnswer() {
  if (answers.empty()) return 0;
  int a = answers.front();
  answers.pop_front();
  return a;
}

void ScriptedAlerts::show(const std::string& title, const std::string& message,
                          const std::vector<std::string>& buttons, std::function<void(int button)> onAnswer) {
  shown.push_back({title, message, buttons});
  if (deferAnswers) {
    pending_.push_back(std::move(onAnswer));
    return;
  }
  int a = nextAnswer();
  if (onAnswer) onAnswer(a);
}

int ScriptedAlerts::answerPending() {
  int n = 0;
  while (!pending_.empty()) {
    std::function<void(int)> f = std::move(pending_.front());
    pending_.pop_front();
    int a = nextAnswer();
    if (f) f(a);
    ++n;
  }
  return n;
}

void ImGuiAlerts::show(const std::string& title, const std::string& message,
                       const std::vector<std::string>& buttons, std::function<void(int button)> onAnswer) {
  Alert a;
  a.title = title;
  a.message = message;
  a.buttons = buttons.empty() ? std::vector<std::string>{"OK"} : buttons;
  a.onAnswer = std::move(onAnswer);
  a.serial = ++serial_;
  queue_.push_back(std::move(a));
}

void ImGuiAlerts::answerFront(int button, bool now) {
  if (queue_.empty()) return;
  std::function<void(int)> f = std::move(queue_.front().onAnswer);
  queue_.pop_front();
  opened_ = false;
  forced_ = -1;  // a key meant for this alert is not the next one's
  if (!now) {
    ready_.emplace_back(std::move(f), button);
    return;
  }
  // The callback may show another alert: it goes to the back of the queue.
  if (f) f(button);
}

void ImGuiAlerts::deliverAnswers() {
  if (ready_.empty()) return;
  auto answers = std::move(ready_);
  ready_.clear();
  for (auto& [f, button] : answers)
    if (f) f(button);
}

bool ImGuiAlerts::press(int button) {
  if (queue_.empty()) return false;
  if (button < 0 || button >= static_cast<int>(queue_.front().buttons.size())) return false;
  if (opened_) {
    // The popup is closed from inside its own frame; the answer follows that frame.
    forced_ = button;
    return true;
  }
  answerFront(button, true);
  return true;
}

int ImGuiAlerts::cancelButton(const std::vector<std::string>& buttons) {
  for (std::size_t i = 0; i < buttons.size(); ++i)
    if (buttons[i] == "Cancel" || buttons[i] == "Close" || buttons[i] == "No") return static_cast<int>(i);
  return 0;
}

bool ImGuiAlerts::keyPressed(Key key) {
  if (queue_.empty()) return false;
  // Even an alert not drawn yet is answered from inside a frame: the callback must not run in
  // the middle of the event pump that saw the key.
  forced_ = key == Key::Return ? 0 : cancelButton(queue_.front().buttons);
  return true;
}

void ImGuiAlerts::draw() {
  if (queue_.empty() || ImGui::GetCurrentContext() == nullptr) return;
  const Alert& a = queue_.front();
  // The id carries the serial so two alerts with one title are two popups.
  std::string id = (a.title.empty() ? std::string(" ") : a.title) + "##alert" + std::to_string(a.serial);
  if (!ImGui::IsPopupOpen(id.c_str())) ImGui::OpenPopup(id.c_str());
  opened_ = true;
  ImGuiIO& io = ImGui::GetIO();
  ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.5f), ImGuiCond_Appearing,
                          ImVec2(0.5f, 0.5f));
  ImGui::SetNextWindowSizeConstraints(ImVec2(280, 0), ImVec2(io.DisplaySize.x * 0.8f, io.DisplaySize.y * 0.8f));
  int pressed = -1;
  if (ImGui::BeginPopupModal(id.c_str(), nullptr, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings)) {
    ImGui::PushTextWrapPos(ImGui::GetFontSize() * 30.0f);
    ImGui::TextUnformatted(a.message.c_str());
    ImGui::PopTextWrapPos();
    ImGui::Spacing();
    for (std::size_t i = 0; i < a.buttons.size(); ++i) {
      if (i > 0) ImGui::SameLine();
      std::string label = a.buttons[i] + "##b" + std::to_string(i);
      if (ImGui::Button(label.c_str())) pressed = static_cast<int>(i);
    }
    if (forced_ >= 0) pressed = forced_;
    forced_ = -1;
    if (pressed >= 0) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
  }
  if (pressed >= 0) answerFront(pressed, false);
}

}  // namespace platform
