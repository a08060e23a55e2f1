/*
 * Turns the game view's end-of-round request into a RoundSubmission and queues it with the online
 * service. roundOf copies the request and adds the machine details gathered at start-up. submit
 * logs, stops when the internet switch is off, and otherwise builds the round and hands it over.
 */
#include "app/online/round_submitter.h"

#include "app/online/unsent_rounds.h"
#include "platform/log.h"

namespace online {

RoundSubmission RoundSubmitter::roundOf(const view::ScoreSubmissionRequest& request) const {
  RoundSubmission round;
  round.name = request.name;
  round.score = request.score;
  round.submittedScore = request.score;
  // In a tournament the board scripts receive the card's sum rather than request.score. For
  // example, eighteen hole strokes adding up to 74 send 74, whatever score says.
  if (request.tourn) {
    int sum = 0;
    for (const int strokes : request.strokes) sum += strokes;
    round.submittedScore = sum;
  }
  round.course = request.course;
  round.gameMode = request.gameMode;
  round.osVersion = machine_.osVersion;
  round.speedHz = machine_.speedHz;
  round.renderer = machine_.renderer;
  round.version = machine_.version;
  for (int h = 0; h < kHoles; ++h) {
    round.pars[static_cast<size_t>(h)] = request.pars[h];
    round.strokes[static_cast<size_t>(h)] = request.strokes[h];
  }
  round.type = request.type;
  round.tournament = request.tourn;
  round.tournamentId = request.tournId;
  round.tournamentRound = request.tournRound;
  // One key per golfer of the round: the round's identity and the golfer's slot.
  if (!request.roundId.empty()) round.roundKey = roundKey(request.roundId, request.number);
  return round;
}

void RoundSubmitter::submit(const view::ScoreSubmissionRequest& request) {
  platform::logLine("WRITING SCORES1");
  platform::logLine("A %d", service_.internetEnabled() ? 1 : 0);
  // Both log lines are written even when the switch is off; only the queuing is skipped.
  if (!service_.internetEnabled()) return;
  const RoundSubmission round = roundOf(request);
  service_.submitRound(round, {}, round.roundKey);
}

}  // namespace online
