#pragma once

// The recording stand-in for the viewer's X requests: each call is appended to glCalls as text,
// like the GL calls, and answers from the values here (reset by resetRecorder).

// Refresh rate of the display.
extern double refreshRateAnswer;
