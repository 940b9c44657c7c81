// Inside the scene library only: seeding's search where both extents are powers of two. Every
// attempt of a stretch of the sequence ahead is tested at once into bitmaps (searchChunk), and the
// points walk the bits (nextAcceptedByMask).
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
#include "scene/scene.h"
#include "scene/seeding_draws-inl.h"
#include "scene/seeding_draws.h"
#include "scene/seeding_finish-inl.h"

HWY_BEFORE_NAMESPACE();
namespace vortelle {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// The attempts the search has tested ahead of the points, in three bitmaps. Every attempt takes
// drawsPerAttempt (six) draws and every accepted point two more, so the attempts of the whole
// seeding start at an even number of draws from the chunk's first state, at pair 3k + r of draws
// for attempt k of residue r. Whether an attempt is accepted depends only on its draws, so every
// attempt on that grid is tested at once, in vectors and without a branch; the points then only
// walk the bits, which leaves them one short chain instead of a test that waits for the state of
// each run.
//
// Each lane of a chunk tests a stretch of chunkSteps attempts in a row, one attempt per step, so
// that a step shares two of its pairs with the step before and gathers its acceptances into the
// lane's word in a register, which each step doubles: attempt chunkSteps * j + t ends in bit
// chunkSteps - 1 - t of lane j's word, and the words in lane order, each read from its top bit
// down, are one bitmap of the chunk's attempts. Doubling takes no vector of the step's bit, which
// the registers of eight-lane targets cannot spare.
constexpr int chunkSteps = 32;  // bits of a lane's word
constexpr int residues = pairsPerAttempt;
// Attempt k of residue r spans pairs 3k + r to 3k + r + 2, with its magnitudes in the second of
// each pair: the search reads pairs 0 to 5 from 3k.
constexpr int searchPairs = residues + pairsPerAttempt;

struct MaskJumps {
  // Per lane j of a chunk, from the state before the chunk to the state before the lane's first
  // attempt, chunkSteps * j.
  DrawJumps laneStarts;
  // From pair 3k to pair 3k + pair: pairs 1 to 5 hold the magnitudes of x, y and z of all three
  // residues, and pair 3 is the state before attempt k + 1.
  RandomJump toPair[searchPairs];
  // From the state before a lane's first attempt to pair 3t + r, attempt t of residue r.
  RandomJump toAttempt[residues][chunkSteps];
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
}

struct SearchChunk {
  // One more word than there are lanes, always 0, so that the walk can read two words anywhere.
  std::uint32_t accepted[residues][maxLanes + 1];
  // The state before the first attempt of each lane, and after the chunk's last.
  HWY_ALIGN std::uint32_t laneStates[maxLanes + 1];
};

// The squared offsets of a magnitude drawn as x, y and z, from masks that keep a draw's result
// modulo the width and the height where it lies in the state, bits 16 up. Outputs rather than a
// struct, since SVE vectors cannot be members.
template <bool square, class D>
HWY_INLINE void pairSquares(D du, hn::Vec<D> drawn, hn::Vec<D> widthMask, hn::Vec<D> heightMask,
                            hn::Vec<D>& xSquare, hn::Vec<D>& ySquare, hn::Vec<D>& zSquare) {
  const auto byWidth = hn::And(drawn, widthMask);
  // The plane offsets are a quarter of the remainder in its high word, which then stays the only
  // word: a shift of words rather than of lanes, after which the compiler keeps the one mask.
  const auto quarter = [du](hn::Vec<D> remainder) {
#if HWY_TARGET == HWY_SCALAR
    return hn::ShiftLeft<resultShift>(hn::ShiftRight<resultShift + planeShift>(remainder));
#else
    const hn::Repartition<std::uint16_t, D> dw;
    return hn::BitCast(du, hn::ShiftRight<planeShift>(hn::BitCast(dw, remainder)));
#endif
  };
  xSquare = highWordSquare(du, quarter(byWidth));
  zSquare = highWordSquare(du, byWidth);
  // In a square window, such as every first layout, x and y are the same offset.
  if constexpr (square) {
    (void)heightMask;
    ySquare = xSquare;
  } else {
    ySquare = highWordSquare(du, quarter(hn::And(drawn, heightMask)));
  }
}

// A chunk's search between the steps it is given: the walk of the chunk before runs in between and
// needs the registers, so what the next step reads waits here.
struct ChunkSearch {
  // The state before each lane's next attempt, and the squares of its pairs 1 and 2 that the next
  // step reads (y's only where the window is not square).
  HWY_ALIGN std::uint32_t before[maxLanes];
  HWY_ALIGN std::uint32_t x1[maxLanes];
  HWY_ALIGN std::uint32_t x2[maxLanes];
  HWY_ALIGN std::uint32_t y2[maxLanes];
  int steps;  // taken so far, of chunkSteps
};

// The pair a step reads a magnitude from, as a jump from the state before its attempt.
template <class D>
HWY_INLINE hn::Vec<D> drawnPair(D du, const MaskJumps& jumps, hn::Vec<D> before, int pair) {
  return hn::Add(hn::Mul(hn::Set(du, jumps.toPair[pair].multiplier), before),
                 hn::Set(du, jumps.toPair[pair].increment));
}

// Starts the search of a chunk from state, the state before its first pair; both extents are
// powers of two.
template <bool square>
HWY_INLINE void beginChunk(const MaskJumps& jumps, const AcceptedDraws& draws, std::uint32_t state,
                           ChunkSearch& search, SearchChunk& chunk) {
  const hn::ScalableTag<std::uint32_t> du;
  const int lanes = static_cast<int>(hn::Lanes(du));
  const auto widthMask = hn::Set(du, (draws.width - 1) << resultShift);
  const auto heightMask = hn::Set(du, (draws.height - 1) << resultShift);
  const auto before =
      hn::Add(hn::Mul(hn::Load(du, jumps.laneStarts.multiplier), hn::Set(du, state)),
              hn::Load(du, jumps.laneStarts.increment));
  hn::Store(before, du, chunk.laneStates);
  hn::Store(before, du, search.before);
  hn::Vec<decltype(du)> x1, y1, z1, x2, y2, z2;
  pairSquares<square>(du, drawnPair(du, jumps, before, 1), widthMask, heightMask, x1, y1, z1);
  pairSquares<square>(du, drawnPair(du, jumps, before, 2), widthMask, heightMask, x2, y2, z2);
  hn::Store(x1, du, search.x1);
  hn::Store(x2, du, search.x2);
  hn::Store(y2, du, search.y2);
  // The word after the last keeps the rows after the first off the vector alignment.
  for (int r = 0; r < residues; ++r) {
    hn::StoreU(hn::Zero(du), du, chunk.accepted[r]);
    chunk.accepted[r][lanes] = 0;
  }
  search.steps = 0;
}

// Takes up to count more steps of a chunk's search: each tests one attempt of every residue in
// every lane.
template <bool square>
HWY_INLINE void continueChunk(const MaskJumps& jumps, const AcceptedDraws& draws,
                              std::int32_t squareLimit, int count, ChunkSearch& search,
                              SearchChunk& chunk) {
  const int last = search.steps + count < chunkSteps ? search.steps + count : chunkSteps;
  if (search.steps >= last) return;
  const hn::ScalableTag<std::uint32_t> du;
  const hn::RebindToSigned<decltype(du)> di;
  const int lanes = static_cast<int>(hn::Lanes(du));
  // Both extents are at most 2^15, so the masks leave out bit 31, which a result never holds.
  const auto widthMask = hn::Set(du, (draws.width - 1) << resultShift);
  const auto heightMask = hn::Set(du, (draws.height - 1) << resultShift);
  // Sums are below 2^31 and so compare as signed integers; so is the limit plus one.
  const auto pastLimit = hn::Set(di, squareLimit + 1);
  // The state before attempt k of each lane, and the squares of its pairs 1 and 2; a step reads
  // them from its pairs 4 and 5 for the next.
  auto before = hn::Load(du, search.before);
  auto x1 = hn::Load(du, search.x1), x2 = hn::Load(du, search.x2), y2 = hn::Load(du, search.y2);
  auto accepted0 = hn::LoadU(du, chunk.accepted[0]);
  auto accepted1 = hn::LoadU(du, chunk.accepted[1]);
  auto accepted2 = hn::LoadU(du, chunk.accepted[2]);
  for (int t = search.steps; t < last; ++t) {
    const auto after = drawnPair(du, jumps, before, 3);
    hn::Vec<decltype(du)> x3, y3, z3, x4, y4, z4, x5, y5, z5;
    pairSquares<square>(du, after, widthMask, heightMask, x3, y3, z3);
    pairSquares<square>(du, drawnPair(du, jumps, before, 4), widthMask, heightMask, x4, y4, z4);
    pairSquares<square>(du, drawnPair(du, jumps, before, 5), widthMask, heightMask, x5, y5, z5);
    // Attempt k of residue r takes x from pair r + 1, y from r + 2 and z from r + 3 (counted from
    // 3k): residue 0 reads pairs 1, 2, 3, residue 1 pairs 2, 3, 4 and residue 2 pairs 3, 4, 5.
    const auto accepts = [&](hn::Vec<decltype(du)> words, hn::Vec<decltype(du)> sum) {
      const auto doubled = hn::Add(words, words);
      const auto accepted = hn::RebindMask(du, hn::Lt(hn::BitCast(di, sum), pastLimit));
#if HWY_ARCH_X86 && HWY_TARGET <= HWY_AVX3
      // A mask register adds the bit in one masked addition.
      return hn::IfThenElse(accepted, hn::Add(doubled, hn::Set(du, 1u)), doubled);
#else
      // An accepted lane of the mask as a vector is all ones: -1.
      return hn::Sub(doubled, hn::VecFromMask(du, accepted));
#endif
    };
    accepted0 = accepts(accepted0, hn::Add(hn::Add(x1, y2), z3));
    accepted1 = accepts(accepted1, hn::Add(hn::Add(x2, y3), z4));
    accepted2 = accepts(accepted2, hn::Add(hn::Add(x3, y4), z5));
    x1 = x4;
    x2 = x5;
    y2 = y5;
    before = after;
  }
  hn::StoreU(accepted0, du, chunk.accepted[0]);
  hn::StoreU(accepted1, du, chunk.accepted[1]);
  hn::StoreU(accepted2, du, chunk.accepted[2]);
  search.steps = last;
  if (last == chunkSteps) {
    // The last lane ends where the chunk does.
    chunk.laneStates[lanes] = hn::ExtractLane(before, static_cast<size_t>(lanes - 1));
    return;
  }
  hn::Store(before, du, search.before);
  hn::Store(x1, du, search.x1);
  hn::Store(x2, du, search.x2);
  hn::Store(y2, du, search.y2);
}

// Words w and w + 1 of a bitmap, as the attempts of both in order from the top bit down.
HWY_INLINE std::uint64_t twoWords(const std::uint32_t* words, int w) {
  return std::uint64_t{words[w]} << chunkSteps | words[w + 1];
}

// The state before pair 3k + r of the chunk.
HWY_INLINE std::uint32_t pairState(const MaskJumps& jumps, const SearchChunk& chunk, int r, int k) {
  return jumpState(jumps.toAttempt[r][k % chunkSteps], chunk.laneStates[k / chunkSteps]);
}

// The steps of the next chunk's search taken after each point: the search needs no point and the
// walk no step, so the processor overlaps the two rather than leaving the walk waiting for a whole
// chunk at a time. Four steps a point finish a chunk of eight lanes in eight points, about as
// many as walk it in a square window; whatever is left when the walk arrives is taken then.
constexpr int stepsPerPoint = 4;

// The bit walk of seedPointsByMask: the state before the first accepted attempt at or after
// attempt k of residue r. When the chunk runs out the walk goes on in the next, which starts
// where this one ends, and the chunk after that is begun. Leaves r and k at the first attempt
// after the point's final z.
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
    continueChunk<square>(jumps, draws, squareLimit, chunkSteps, search, *next);
    SearchChunk* const done = chunk;
    chunk = next;
    next = done;
    k = k < chunkAttempts ? 0 : k - chunkAttempts;
    beginChunk<square>(jumps, draws, chunk->laneStates[lanes], search, *next);
  }
  const std::uint32_t start = pairState(jumps, *chunk, r, found);
  // The next attempt starts pairsPerPoint pairs after this one, at pair 3 * found + r + 4: one
  // residue on, wrapping to the next k. Written without a division, which would lengthen the
  // chain from point to point.
  static_assert(pairsPerPoint == pairsPerAttempt + 1, "a point moves the residue on by one");
  const bool wraps = r == residues - 1;
  r = wraps ? 0 : r + 1;
  k = found + 1 + (wraps ? 1 : 0);
  return start;
}

// Modulo powers of two every attempt ahead of the points is tested in chunks, one after another
// along the sequence, and the points walk the bits of one while the next is searched. The walk is
// called here rather than given to layOutPoints as a callback, which measured a few per cent
// slower.
template <bool square>
HWY_INLINE void seedPointsByMask(const MaskJumps& jumps, const AcceptedDraws& draws,
                                 std::int32_t squareLimit) {
  const int lanes = static_cast<int>(hn::Lanes(hn::ScalableTag<std::uint32_t>()));
  SearchChunk chunks[2];
  SearchChunk* chunk = &chunks[0];
  SearchChunk* next = &chunks[1];
  ChunkSearch search;
  beginChunk<square>(jumps, draws, randomState, search, *chunk);
  continueChunk<square>(jumps, draws, squareLimit, chunkSteps, search, *chunk);
  beginChunk<square>(jumps, draws, chunk->laneStates[lanes], search, *next);
  int r = 0, k = 0;
  // Lanes past the last point of a batch are computed on and never stored.
  WaitingPoints waiting = {};
  int count = 0;
  const int clumpTotal = clumpCount, points = pointsPerClump;
  std::uint32_t start = randomState;
  for (int c = 0; c < clumpTotal; ++c) {
    for (int j = 0; j < points; ++j) {
      start =
          nextAcceptedByMask<square>(jumps, draws, squareLimit, lanes, chunk, next, search, r, k);
      continueChunk<square>(jumps, draws, squareLimit, stepsPerPoint, search, *next);
      waitForFinish<true>(waiting, count, draws, start, c, j, points);
    }
  }
  randomState = jumpState(draws.jumps[pointDraws], start);
}

}  // namespace HWY_NAMESPACE
}  // namespace vortelle
HWY_AFTER_NAMESPACE();

#endif
