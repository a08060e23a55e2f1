// The game view's score submission (view::ScoreSubmission) over the online service: the end of
// a round hands the score over and goes on at once; the requests run on the web worker.
#pragma once

#include <cstdint>
#include <string>

#include "app/online/online_service.h"
#include "view/scoring/score_submission.h"

namespace online {

// What the board script is told about the machine, gathered once at start-up.
struct MachineInfo {
  int osVersion = 0;
  std::uint64_t speedHz = 0;  // 0 when unknown
  std::string renderer;       // the GL renderer string
  double version = 2.36;
};

class RoundSubmitter final : public view::ScoreSubmission {
 public:
  RoundSubmitter(OnlineService& service, MachineInfo machine) : service_(service), machine_(std::move(machine)) {}

  // Logs "WRITING SCORES1" and "A %d" (the internet switch), then queues the round unless the
  // switch is off. A tournament round's boards receive the sum of its card.
  void submit(const view::ScoreSubmissionRequest& request) override;

  // The submission as it is sent; for tests.
  RoundSubmission roundOf(const view::ScoreSubmissionRequest& request) const;

  void setRenderer(const std::string& renderer) { machine_.renderer = renderer; }

 private:
  OnlineService& service_;
  MachineInfo machine_;
};

}  // namespace online
