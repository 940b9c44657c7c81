#pragma once

// The one place the viewer takes its GL, GLU and GLUT declarations from. Tests link a recording
// stand-in that defines the same functions.
#include <GL/glut.h>
// glutPositionFunc, which classic GLUT lacks.
#include <GL/freeglut_ext.h>
