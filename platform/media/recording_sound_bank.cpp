/*
 * A test double for SoundBank that records every call in `calls`, including calls on invalid ids,
 * and tracks state in vectors indexed by SoundId: paths, playing_ and volumes_. load appends to
 * all three so they stay the same length. unload clears the path so valid() rejects the id from
 * then on.
 */
#include <filesystem>

#include "platform/media/sound_bank.h"

namespace platform {

bool RecordingSoundBank::valid(SoundId id) const {
  return id >= 0 && static_cast<std::size_t>(id) < paths.size() && !paths[id].empty();
}

SoundId RecordingSoundBank::load(const std::string& path) {
  std::error_code ec;
  // When failMissingFiles is set, a path that is not a regular file (or whose check fails) is
  // recorded as a load with id -1 and takes no slot.
  if (path.empty() || (failMissingFiles && !std::filesystem::is_regular_file(path, ec))) {
    calls.push_back({"load", -1, 0.0f});
    return -1;
  }
  // The id is the next index: after two loads it is 2.
  SoundId id = static_cast<SoundId>(paths.size());
  paths.push_back(path);
  playing_.push_back(0);
  volumes_.push_back(1.0f);
  calls.push_back({"load", id, 0.0f});
  return id;
}

void RecordingSoundBank::unload(SoundId id) {
  // The call is recorded before the validity check, so count() includes calls on -1 and on
  // unloaded ids.
  calls.push_back({"unload", id, 0.0f});
  if (!valid(id)) return;
  paths[id].clear();  // ids are never reused
  playing_[id] = 0;
}

void RecordingSoundBank::play(SoundId id) {
  calls.push_back({"play", id, 0.0f});
  if (valid(id)) playing_[id] = 1;
}

void RecordingSoundBank::pause(SoundId id) {
  calls.push_back({"pause", id, 0.0f});
  if (valid(id)) playing_[id] = 0;
}

void RecordingSoundBank::resume(SoundId id) {
  calls.push_back({"resume", id, 0.0f});
  if (valid(id)) playing_[id] = 1;
}

void RecordingSoundBank::stop(SoundId id) {
  calls.push_back({"stop", id, 0.0f});
  if (valid(id)) playing_[id] = 0;
}

void RecordingSoundBank::setVolume(SoundId id, float volume) {
  calls.push_back({"setVolume", id, volume});
  if (valid(id)) volumes_[id] = volume;
}

bool RecordingSoundBank::isPlaying(SoundId id) const { return valid(id) && playing_[id] != 0; }

float RecordingSoundBank::volumeOf(SoundId id) const { return valid(id) ? volumes_[id] : 1.0f; }

int RecordingSoundBank::count(const std::string& op) const {
  int n = 0;
  // The bool adds 1 for each match.
  for (const Call& c : calls) n += c.op == op;
  return n;
}

}  // namespace platform
