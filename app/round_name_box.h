// The box that asks the player for another name to send a finished round under, when the score
// server refused the round for its name: the plain model the controller fills and the drawing
// (round_name_box_imgui.cpp) shows and edits.
#pragma once

#include <string>
#include <utility>

#include "view/panels/name_box.h"

namespace app {

class controller;

struct RoundNameBox {
  bool open = false;
  bool focusNext = true;  // the name field takes the keyboard at the next drawing
  std::string key;        // the round asked for (its key on the unsent list)
  std::string title;
  std::string message;    // what the server said, what became of the round, what to do
  std::string name;       // the name typed
  // The characters the name may have: a tournament round's name becomes the player's name in the
  // tournament, which holds fewer than a board's.
  int maxCharacters = names::kMaxNameCharacters;
  view::NameVerdict verdict;  // why the name typed will not be taken, told as it is typed
  std::string problem;    // why the name typed cannot be taken, or the Send under way (empty: none)
  std::string problemName;  // the name in the box when the problem was told
  bool sending = false;   // sent under the name typed: waiting for the server's answer
  bool told = false;      // only tells what became of the round (an OK button closes it)
  // What the box tells is about the round as the unsent list holds it: asking for a name, or
  // telling that it is kept to be sent, it closes once the round has left the list.
  bool aboutKeptRound = true;

  // Tells `what` under the box, about the name it holds now.
  void tell(std::string what) {
    problem = std::move(what);
    problemName = name;
  }
  // The problem as the line under the box tells it: only while the box holds the name it was told
  // of (a name typed since has not been judged by it); a Send under way whatever the name.
  const std::string& shownProblem() const {
    static const std::string none;
    return sending || name == problemName ? problem : none;
  }
};

// Draws the box when it is open (inside a Dear ImGui frame); its buttons call the controller's
// sendRoundUnderName, putOffRoundName and dropRoundAwaitingName (closeRoundNameBox when it only tells).
void drawRoundNameBox(controller& c);

}  // namespace app
