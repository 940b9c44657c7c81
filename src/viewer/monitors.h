#pragma once

// A monitor as RandR reports it: the screen's rectangle it shows and the rate of its mode.
struct Monitor {
  int x, y, width, height;
  double rate;  // Hz; 0 where the mode gives no timings
};

// The rate of the monitor that holds the point (a window's centre, in screen coordinates), or the
// highest of all where none that holds it reports a rate; 0 where none reports one.
double monitorRateAt(const Monitor* monitors, int count, int x, int y);
