#pragma once
// The page's shell (the web build): the story on the page's canvas (WebGL 1), with the command
// line from the page's address.
//
// In real time it steps 1/60 s at a time on the frame clock from the browser's animation frames,
// draws each frame and plays sound through Web Audio; touch and mouse are the finger, Escape,
// Backspace and the browser's back button the back key, a hidden page the background. At
// app.end the page shows a quiet goodbye with a button that starts the story again.
//
// With --headless it is the headless player in a page: steps from timers (a batch of frames at
// a time), no sound, the page's visibility and input ignored, the scripted input of the command
// line, until --until, --until-scene or app.end; then it draws that frame on the canvas and
// marks the page done ("Ferndrift: done" as its title). The trace goes to the browser's console,
// one console.log call per line; it is the headless player's trace, byte for byte.
namespace player {

// Reads the command line and starts the page; returns at once, the story runs on the browser's
// callbacks. The exit status of a command line that does not start (2 for a usage error, 1
// without WebGL), else 0.
int runPage(int argc, char** argv);

}  // namespace player
