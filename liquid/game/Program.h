// The liquid game's process: its one-of-a-kind records, the window, the frame and the hooks
// through which the simulation core calls back into the program.
#pragma once

#include "liquid/core/Gameplay.h"

struct Menu;
struct Graphics;

extern Gameplay* gameplay;
extern Menu* menu;
extern Graphics* graphics;
extern bool inMenu;
extern bool running;
extern float framesPerSecond;
// True once the window and its GL context exist (headless tests leave it false).
extern bool windowReady;

// Window size after the limits (at least 800 wide, aspect between 1.2 and 2.0).
struct WindowSize {
  int w, h;
};
WindowSize reshapeSize(int width, int height);

struct ScreenArea;
// The room a window has on the screen of this size: all of it without a window manager; with
// one (`desktop` set), its work area less the frame the manager says it puts round a window (or
// a frame it is assumed to, when it does not say).
ScreenArea usableScreenArea(int screenWidth, int screenHeight);
void initWindow(int argc, char** argv);
void initOpenGL();
void display();
// Keeps the viewport and the game's window size on the window's real size.
void followWindowSize(Gameplay& g);
// The camera of a level frame on the model-view matrix (cleared by the caller): the world pushed
// back and turned by the player's tilt, the light placed in it.
void setLevelView(const Gameplay& g);
void timer(int value);
// SIGINT and SIGTERM end the game at the next turn of the frame loop (exit status 0), never in
// the middle of a file write; SDL is told to leave the signals alone.
void installStopSignals();
bool stopRequested();
void endOnStopSignal();
void reshape(int width, int height);
void setInputCallbacks();
void reinitWindow();
// Sleeps (no busy wait) until `seconds` have passed.
void waitSeconds(float seconds);
double elapsedSeconds();
// Vertical sync through the GLX swap-interval extension, when the display has it.
void setSwapInterval(int interval);
// Milliseconds of work (step and drawing, without the wait) of the last game frame.
extern double lastFrameWorkMs;
// Where the time of the last frame went, in seconds of elapsedSeconds(): its start, the drawing
// handed to the renderer, the simulation steps done, the wait over, the swap done; and how many
// fixed steps it ran.
struct FramePhases {
  double start = 0, drawn = 0, stepped = 0, woke = 0, swapped = 0;
  int ticks = 0;
};
extern FramePhases lastFramePhases;

// The hooks the core calls: sound, textures, models, drawing, panel and preferences.
GameHooks programHooks();

int varnoltMain(int argc, char** argv);
