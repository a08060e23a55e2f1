// Constants of the golf game's round play shared by the shot, the flight and the frame step.
#pragma once

namespace view {

constexpr float kGravity = 19.5f;        // course units (yards) per second squared
constexpr float kThreeTouchMax = 0.3f;   // the three-touch accuracy window, seconds either side
constexpr float kHookMag = 34.0f;        // draw/fade strength per unit of hook
constexpr double kPi = 3.1415;           // the round's angle conversions
constexpr double kPiWind = 3.141592;     // the wind's and draw/fade's
constexpr float kShotTimeOut = 45.0f;    // a ball still moving after this many seconds is settled
constexpr int kSwingSpaceKey = 26;       // keysDown slot of the space bar
constexpr int kReplayKey = 17;           // keysDown slot of R, the replay flag

// The golfer model stands 1.6 model units tall at a scale of 3.25, his head up to 1.6 units to
// the side of the ball he addresses. A camera coming this near his stand keeps this far above
// it, fading out over the next 4 units.
constexpr float kGolferHeadTop = 1.6f * 3.25f;
constexpr float kCameraOverHead = kGolferHeadTop + 2.5f;
constexpr float kNearGolfer = 3.5f, kNearGolferFade = 4.0f;

}  // namespace view
