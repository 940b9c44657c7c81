// Inside the scene library only: seeding's search in small windows of powers of two. Every attempt
// of a stretch of the sequence ahead is tested at once into bitmaps (continueChunk), and the points
// walk the bits (nextAcceptedByMask).
#if defined(VORTELLE_SCENE_SEEDING_MASK_SEARCH_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef VORTELLE_SCENE_SEEDING_MASK_SEARCH_INL_H_
#undef VORTELLE_SCENE_SEEDING_MASK_SEARCH_INL_H_
#else
#define VORTELLE_SCENE_SEEDING_MASK_SEARCH_INL_H_
#endif

#include <cstdint>

#include "hwy/highway.h"
#include "scene/max_lanes-inl.h"
#include "scene/random.h"
#include "scene/seeding_draws.h"
#include "scene/seeding_finish-inl.h"

HWY_BEFORE_NAMESPACE();
namespace vortelle {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// The search works on the two 16-bit words of each lane, which one lane cannot hold.
#if HWY_TARGET != HWY_SCALAR

// Every attempt takes six draws and every accepted point two more, so each attempt starts at an
// even number of draws from a chunk's first state: at pair 3k + r for attempt k of residue r.
// Acceptance depends only on an attempt's draws, so every attempt on that grid is tested at once,
// without a branch, and the points only walk the bits: one short chain from point to point.
//
// Lane j of a chunk tests attempts chunkSteps * j on, as two halves of halfSteps side by side: the
// first half in the high word, the second in the low. Each step doubles the lane's word of
// acceptances and adds its bit, so attempt chunkSteps * j + t ends in bit chunkSteps - 1 - t, and
// the words in lane order, each read from its top bit down, are the chunk's bitmap.
constexpr int chunkSteps = 32;  // bits of a lane's word
constexpr int halfSteps = chunkSteps / 2;
constexpr int residues = pairsPerAttempt;

// Every square and sum that can be accepted fits a signed word: x and y offsets below 128, whose
// squares add to at most 32,258, and z capped at zCap, which stays beyond the radius; the sum with
// z's square saturates at 32,767, past every accepted limit.
constexpr int maskSearchExtent = 512;
constexpr int zCap = 181;  // the largest whose square a signed word holds
static_assert(zCap * zCap <= 32767 && (zCap + 1) * (zCap + 1) > 32767, "the cap's square fits");
static_assert(2 * (maskSearchExtent / planeDivisor - 1) * (maskSearchExtent / planeDivisor - 1) <=
                  32767,
              "two plane squares add up within a signed word");
static_assert(maskSearchExtent / radiusDivisor < zCap, "a capped offset lies beyond the radius");
static_assert(resultShift == 16, "a draw's result is the high word of the state");

// Both extents powers of two that a mask of a result reduces, small enough for words.
inline bool searchedByMask(int width, int height) {
  const auto fits = [](int extent) {
    return extent > 0 && (extent & (extent - 1)) == 0 && extent <= maskSearchExtent;
  };
  return fits(width) && fits(height);
}

// Attempt k of residue r spans pairs 3k + r to 3k + r + 2, with its magnitudes in the second of
// each pair: a step reads pairs 0 to 5 from 3k.
constexpr int searchPairs = residues + pairsPerAttempt;

struct MaskJumps {
  // Per lane j, from the state before the chunk to the state before the lane's first attempt.
  DrawJumps laneStarts;
  // From pair 3k to pair 3k + pair; pair 3 is the state before attempt k + 1.
  RandomJump toPair[searchPairs];
  // From the state before a lane's first attempt to pair 3t + r, attempt t of residue r.
  RandomJump toAttempt[residues][chunkSteps];
  // From the state before a lane's first attempt to its second half.
  RandomJump toSecondHalf;
};

static void fillMaskJumps(MaskJumps& jumps, int lanes) {
  fillJumps(jumps.laneStarts, lanes, drawsPerAttempt * chunkSteps, 0);
  for (int pair = 0; pair < searchPairs; ++pair)
    jumps.toPair[pair] = randomJump(static_cast<std::uint64_t>(drawsPerPair * pair));
  for (int r = 0; r < residues; ++r) {
    for (int t = 0; t < chunkSteps; ++t)
      jumps.toAttempt[r][t] =
          randomJump(static_cast<std::uint64_t>(drawsPerAttempt * t + drawsPerPair * r));
  }
  jumps.toSecondHalf = randomJump(static_cast<std::uint64_t>(drawsPerAttempt * halfSteps));
}

struct SearchChunk {
  // One more word than there are lanes, always 0, so that the walk can read two words anywhere.
  std::uint32_t accepted[residues][maxLanes + 1];
  // The state before the first attempt of each lane, and after the chunk's last.
  HWY_ALIGN std::uint32_t laneStates[maxLanes + 1];
};

// A chunk's search between the steps it is given: the walk of the chunk before runs in between and
// needs the registers, so what the next step reads waits here.
struct ChunkSearch {
  // The state before the next attempt of each lane's two halves, and the squares of pairs 1 and 2
  // that the next step reads, a word per half (y's only where the window is not square).
  HWY_ALIGN std::uint32_t before[maxLanes];
  HWY_ALIGN std::uint32_t secondBefore[maxLanes];
  HWY_ALIGN std::uint32_t x1[maxLanes];
  HWY_ALIGN std::uint32_t x2[maxLanes];
  HWY_ALIGN std::uint32_t y2[maxLanes];
  int steps;  // taken so far, of halfSteps
};

// The pair a step reads, as a jump from the state before its attempt.
template <class D>
HWY_INLINE hn::Vec<D> drawnPair(D du, const MaskJumps& jumps, hn::Vec<D> before, int pair) {
  return hn::Add(hn::Mul(hn::Set(du, jumps.toPair[pair].multiplier), before),
                 hn::Set(du, jumps.toPair[pair].increment));
}

// The squared x, y and z offsets of a pair of draws of both halves: the first's draw in the high
// word, the second's in the low. Outputs rather than a struct, since SVE vectors cannot be members.
template <bool square, class D, class DW = hn::Repartition<std::uint16_t, D>>
HWY_INLINE void pairSquares(D, hn::Vec<D> first, hn::Vec<D> second, hn::Vec<DW> widthMask,
                            hn::Vec<DW> heightMask, hn::Vec<DW>& xSquare, hn::Vec<DW>& ySquare,
                            hn::Vec<DW>& zSquare) {
  const DW dw;
  const auto drawn =
      hn::OddEven(hn::BitCast(dw, first), hn::BitCast(dw, hn::ShiftRight<resultShift>(second)));
  const auto byWidth = hn::And(drawn, widthMask);
  const auto x = hn::ShiftRight<planeShift>(byWidth);
  xSquare = hn::Mul(x, x);
  const auto z = hn::Min(byWidth, hn::Set(dw, static_cast<std::uint16_t>(zCap)));
  zSquare = hn::Mul(z, z);
  // In a square window, such as every first layout, x and y are the same offset.
  if constexpr (square) {
    (void)heightMask;
    ySquare = xSquare;
  } else {
    const auto y = hn::ShiftRight<planeShift>(hn::And(drawn, heightMask));
    ySquare = hn::Mul(y, y);
  }
}

// The masks that keep a result modulo the width and the height, in every word.
template <class DW>
HWY_INLINE hn::Vec<DW> extentMask(DW dw, std::uint32_t extent) {
  return hn::Set(dw, static_cast<std::uint16_t>(extent - 1));
}

// Starts the search of a chunk from state, the state before its first pair.
template <bool square>
HWY_INLINE void beginChunk(const MaskJumps& jumps, const AcceptedDraws& draws, std::uint32_t state,
                           ChunkSearch& search, SearchChunk& chunk) {
  const hn::ScalableTag<std::uint32_t> du;
  const hn::Repartition<std::uint16_t, decltype(du)> dw;
  const int lanes = static_cast<int>(hn::Lanes(du));
  const auto before =
      hn::Add(hn::Mul(hn::Load(du, jumps.laneStarts.multiplier), hn::Set(du, state)),
              hn::Load(du, jumps.laneStarts.increment));
  const auto secondBefore = hn::Add(hn::Mul(hn::Set(du, jumps.toSecondHalf.multiplier), before),
                                    hn::Set(du, jumps.toSecondHalf.increment));
  hn::Store(before, du, chunk.laneStates);
  hn::Store(before, du, search.before);
  hn::Store(secondBefore, du, search.secondBefore);
  const auto widthMask = extentMask(dw, draws.width), heightMask = extentMask(dw, draws.height);
  hn::Vec<decltype(dw)> x1, y1, z1, x2, y2, z2;
  pairSquares<square>(du, drawnPair(du, jumps, before, 1), drawnPair(du, jumps, secondBefore, 1),
                      widthMask, heightMask, x1, y1, z1);
  pairSquares<square>(du, drawnPair(du, jumps, before, 2), drawnPair(du, jumps, secondBefore, 2),
                      widthMask, heightMask, x2, y2, z2);
  hn::Store(hn::BitCast(du, x1), du, search.x1);
  hn::Store(hn::BitCast(du, x2), du, search.x2);
  hn::Store(hn::BitCast(du, y2), du, search.y2);
  // The word after the last keeps the rows after the first off the vector alignment.
  for (int r = 0; r < residues; ++r) {
    hn::StoreU(hn::Zero(du), du, chunk.accepted[r]);
    chunk.accepted[r][lanes] = 0;
  }
  search.steps = 0;
}

// Takes up to count more steps of a chunk's search: each tests one attempt of every residue in
// both halves of every lane. Once the chunk is searched, gives it the state after its last attempt.
template <bool square>
HWY_INLINE void continueChunk(const MaskJumps& jumps, const AcceptedDraws& draws,
                              std::int32_t squareLimit, int count, ChunkSearch& search,
                              SearchChunk& chunk) {
  const int last = search.steps + count < halfSteps ? search.steps + count : halfSteps;
  if (search.steps >= last) return;
  const hn::ScalableTag<std::uint32_t> du;
  const hn::Repartition<std::uint16_t, decltype(du)> dw;
  const hn::RebindToSigned<decltype(dw)> ds;
  const auto widthMask = extentMask(dw, draws.width), heightMask = extentMask(dw, draws.height);
  const auto pastLimit = hn::Set(ds, static_cast<std::int16_t>(squareLimit + 1));
  auto before = hn::Load(du, search.before);
  auto secondBefore = hn::Load(du, search.secondBefore);
  auto x1 = hn::BitCast(dw, hn::Load(du, search.x1));
  auto x2 = hn::BitCast(dw, hn::Load(du, search.x2));
  auto y2 = hn::BitCast(dw, hn::Load(du, search.y2));
  auto accepted0 = hn::BitCast(dw, hn::LoadU(du, chunk.accepted[0]));
  auto accepted1 = hn::BitCast(dw, hn::LoadU(du, chunk.accepted[1]));
  auto accepted2 = hn::BitCast(dw, hn::LoadU(du, chunk.accepted[2]));
  for (int t = search.steps; t < last; ++t) {
    const auto after = drawnPair(du, jumps, before, 3);
    const auto secondAfter = drawnPair(du, jumps, secondBefore, 3);
    hn::Vec<decltype(dw)> x3, y3, z3, x4, y4, z4, x5, y5, z5;
    pairSquares<square>(du, after, secondAfter, widthMask, heightMask, x3, y3, z3);
    pairSquares<square>(du, drawnPair(du, jumps, before, 4), drawnPair(du, jumps, secondBefore, 4),
                        widthMask, heightMask, x4, y4, z4);
    pairSquares<square>(du, drawnPair(du, jumps, before, 5), drawnPair(du, jumps, secondBefore, 5),
                        widthMask, heightMask, x5, y5, z5);
    // Doubles the words and adds the step's bit where accepted: an accepted lane of the mask as a
    // vector is all ones, -1. The z square may take the plane's sum past a word; it saturates.
    const auto accepts = [&](hn::Vec<decltype(dw)> words, hn::Vec<decltype(dw)> planeSum,
                             hn::Vec<decltype(dw)> zSquare) {
      const auto sum = hn::SaturatedAdd(hn::BitCast(ds, planeSum), hn::BitCast(ds, zSquare));
      const auto accepted = hn::RebindMask(dw, hn::Lt(sum, pastLimit));
      return hn::Sub(hn::Add(words, words), hn::VecFromMask(dw, accepted));
    };
    // Attempt k of residue r takes x from pair r + 1, y from r + 2 and z from r + 3 (from 3k).
    accepted0 = accepts(accepted0, hn::Add(x1, y2), z3);
    accepted1 = accepts(accepted1, hn::Add(x2, y3), z4);
    accepted2 = accepts(accepted2, hn::Add(x3, y4), z5);
    x1 = x4;
    x2 = x5;
    y2 = y5;
    before = after;
    secondBefore = secondAfter;
  }
  hn::StoreU(hn::BitCast(du, accepted0), du, chunk.accepted[0]);
  hn::StoreU(hn::BitCast(du, accepted1), du, chunk.accepted[1]);
  hn::StoreU(hn::BitCast(du, accepted2), du, chunk.accepted[2]);
  search.steps = last;
  if (last == halfSteps) {
    // The second half of the last lane ends where the chunk does.
    const size_t lanes = hn::Lanes(du);
    chunk.laneStates[lanes] = hn::ExtractLane(secondBefore, lanes - 1);
    return;
  }
  hn::Store(before, du, search.before);
  hn::Store(secondBefore, du, search.secondBefore);
  hn::Store(hn::BitCast(du, x1), du, search.x1);
  hn::Store(hn::BitCast(du, x2), du, search.x2);
  hn::Store(hn::BitCast(du, y2), du, search.y2);
}

// Words w and w + 1 of a bitmap, as the attempts of both in order from the top bit down.
HWY_INLINE std::uint64_t twoWords(const std::uint32_t* words, int w) {
  return std::uint64_t{words[w]} << chunkSteps | words[w + 1];
}

// The steps of the next chunk's search taken after each point, so that the processor overlaps the
// search with the walk rather than leaving the walk waiting for a whole chunk at a time; whatever
// is left when the walk arrives is taken then.
constexpr int stepsPerPoint = 2;

// The state before the first accepted attempt at or after attempt k of residue r. When the chunk
// runs out the walk goes on in the next, which starts where this one ends, and the chunk after
// that is begun. Leaves r and k at the first attempt after the point's final z.
template <bool square>
HWY_INLINE std::uint32_t nextAcceptedByMask(const MaskJumps& jumps, const AcceptedDraws& draws,
                                            std::int32_t squareLimit, int lanes,
                                            SearchChunk*& chunk, SearchChunk*& next,
                                            ChunkSearch& search, int& r, int& k) {
  const int chunkAttempts = chunkSteps * lanes;
  int found;
  for (;;) {
    // Attempts k on to the end of the next word, then two words at a time.
    const std::uint32_t* words = chunk->accepted[r];
    int w = k / chunkSteps, from = k;
    std::uint64_t bits = k < chunkAttempts ? twoWords(words, w) << (k % chunkSteps) : 0;
    while (bits == 0 && (w += 2) < lanes) {
      from = w * chunkSteps;
      bits = twoWords(words, w);
    }
    if (bits != 0) {
      found = from + static_cast<int>(hwy::Num0BitsAboveMS1Bit_Nonzero64(bits));
      break;
    }
    // Every attempt of residue r up to the chunk's end is rejected.
    continueChunk<square>(jumps, draws, squareLimit, halfSteps, search, *next);
    SearchChunk* const done = chunk;
    chunk = next;
    next = done;
    k = k < chunkAttempts ? 0 : k - chunkAttempts;
    beginChunk<square>(jumps, draws, chunk->laneStates[lanes], search, *next);
  }
  const std::uint32_t start =
      jumpState(jumps.toAttempt[r][found % chunkSteps], chunk->laneStates[found / chunkSteps]);
  // The next attempt starts pairsPerPoint pairs on, at pair 3 * found + r + 4: one residue on,
  // wrapping to the next k. Without a division, which would lengthen the chain between points.
  static_assert(pairsPerPoint == pairsPerAttempt + 1, "a point moves the residue on by one");
  const bool wraps = r == residues - 1;
  r = wraps ? 0 : r + 1;
  k = found + 1 + (wraps ? 1 : 0);
  return start;
}

template <bool square>
HWY_INLINE void seedPointsByMask(const AcceptedDraws& draws, std::int32_t squareLimit) {
  const int lanes = static_cast<int>(hn::Lanes(hn::ScalableTag<std::uint32_t>()));
  MaskJumps jumps;
  fillMaskJumps(jumps, lanes);
  SearchChunk chunks[2];
  SearchChunk* chunk = &chunks[0];
  SearchChunk* next = &chunks[1];
  ChunkSearch search;
  beginChunk<square>(jumps, draws, randomState, search, *chunk);
  continueChunk<square>(jumps, draws, squareLimit, halfSteps, search, *chunk);
  beginChunk<square>(jumps, draws, chunk->laneStates[lanes], search, *next);
  int r = 0, k = 0;
  layOutPoints<true>(draws, [&]() VORTELLE_INLINE_LAMBDA {
    const std::uint32_t start =
        nextAcceptedByMask<square>(jumps, draws, squareLimit, lanes, chunk, next, search, r, k);
    continueChunk<square>(jumps, draws, squareLimit, stepsPerPoint, search, *next);
    return start;
  });
}

#endif  // HWY_TARGET != HWY_SCALAR

}  // namespace HWY_NAMESPACE
}  // namespace vortelle
HWY_AFTER_NAMESPACE();

#endif
