// Alerts: a title, a message and buttons. show() never blocks; the answer (the index of the button
// pressed) comes later through the callback, on the main thread.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class AlertProvider {  // non-blocking: the answer comes later through the callback, on the main thread
 public:
  virtual ~AlertProvider() = default;
  virtual void show(const std::string& title, const std::string& message,
                    const std::vector<std::string>& buttons, std::function<void(int button)> onAnswer) = 0;
};

// Tests: records alerts, answers with queued button numbers (default 0). The answer is given at
// once, inside show(), unless `deferAnswers` is set; then answerPending() gives them.
class ScriptedAlerts final : public AlertProvider {
 public:
  struct Shown {
    std::string title, message;
    std::vector<std::string> buttons;
  };
  std::vector<Shown> shown;
  std::deque<int> answers;
  bool deferAnswers = false;

  void show(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
            std::function<void(int button)> onAnswer) override;
  // Answers every alert still waiting (deferAnswers), oldest first; returns how many.
  int answerPending();

 private:
  std::deque<std::function<void(int)>> pending_;
  int nextAnswer();
};

// Alerts drawn as Dear ImGui modal popups, one at a time, oldest first. draw() runs inside an
// ImGui frame and notes a pressed button; deliverAnswers(), called after the frame, runs the
// callbacks. Keys reach an alert only through keyPressed(), which the window's event pump calls
// for presses that began while the alert was up.
class ImGuiAlerts final : public AlertProvider {
 public:
  enum class Key { Return, Escape };

  void show(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
            std::function<void(int button)> onAnswer) override;
  void draw();
  bool active() const { return !queue_.empty(); }
  std::size_t waiting() const { return queue_.size(); }
  // Runs the callbacks of the alerts answered in draw(), oldest first. Touches nothing of this
  // object once the first callback runs, so a callback may destroy it.
  void deliverAnswers();
  // Answers the alert in front as if its button had been pressed: at once when it was never
  // drawn, otherwise with the next frame (its popup is closed from inside that frame).
  bool press(int button);
  // Return or Esc pressed while the alert in front is up: Return gives its first (default)
  // button, Esc its cancel button (cancelButton). Answered from inside the next frame, as a
  // click is. False when no alert is up.
  bool keyPressed(Key key);
  // The answer Esc gives, as desktop alerts treat Esc: the button titled "Cancel", "Close" or
  // "No" when there is one, else the default (first) button, never one further along such as
  // "Quit" or "Main Menu".
  static int cancelButton(const std::vector<std::string>& buttons);

 private:
  struct Alert {
    std::string title, message;
    std::vector<std::string> buttons;
    std::function<void(int)> onAnswer;
    int serial = 0;
  };
  std::deque<Alert> queue_;
  std::vector<std::pair<std::function<void(int)>, int>> ready_;
  int serial_ = 0;
  bool opened_ = false;
  int forced_ = -1;
  void answerFront(int button, bool now);
};

}  // namespace platform
