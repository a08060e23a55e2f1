// A golfer whose name box was left empty goes by the same name on the heads-up lines and on the
// card: "Player N", after the place.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/view/view_harness.h"
#include "view/draw/hud_text.h"
#include "view/input/play_panels.h"

TEST(GolferName, ANameLeftEmptyIsThePlaceOnTheHeadsUpLinesAndTheCard) {
  ViewHarness h("golfer-name");
  std::unique_ptr<view::glView> v = h.make(view::GameOptions{});
  v->players = 3;
  v->playerOn = 0;
  v->showCard = true;
  v->customNames = true;
  v->names[0] = "Ann";
  v->names[1] = "Player2";
  v->names[2] = "";
  v->names[3] = "Computer1";

  view::PlayScoreCard card;
  view::fillScoreCard(*v, card);
  const std::vector<view::draw::HudLine> lines = view::draw::standingsLines(*v, [](int) { return 4; });
  const std::string shown[3] = {"Ann", "Player2", "Player 3"};
  for (int p = 0; p < 3; ++p) {
    SCOPED_TRACE(p);
    EXPECT_EQ(view::draw::golferName(*v, p), shown[p]);
    EXPECT_EQ(card.names[p], shown[p]);
    ASSERT_LT(static_cast<size_t>(p), lines.size());
    const view::draw::HudLine& line = lines[static_cast<size_t>(p)];
    EXPECT_EQ(line.text.substr(line.nameAt, line.nameBytes), shown[p]) << line.text;
  }
}
