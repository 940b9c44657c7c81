#pragma once

#include <cstdint>
#include <vector>

#include "scene/scene.h"

// Releases the scene storage and puts every process-wide variable of the scene and of its random
// source back to the value the process starts with, through the resets of their owners.
void resetScene();

// Allocates and seeds a scene of the given counts from the given random state and extent.
void setUpScene(int clumpTotal, int points, int width, int height, std::uint32_t seed);

// FNV-1a over the raw bytes of every clump and then every point, in storage order.
std::uint64_t hashScene();

// Every clump, then every point clump by clump.
std::vector<Body> sceneBodies();

// Steps of the random source that lead from one state to the other, or -1 beyond limit.
long drawsBetween(std::uint32_t from, std::uint32_t to, long limit = 100000000);

bool sameBits(const Body& a, const Body& b);

// Writes bodies, in the order sceneBodies gives them, back into the scene storage.
void restoreScene(const std::vector<Body>& bodies);

// The index of the first body whose bits differ, or -1 when all are the same.
long firstDifference(const std::vector<Body>& a, const std::vector<Body>& b);
