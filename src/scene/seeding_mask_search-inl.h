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

// In small windows a lane's stretch is tested as two halves side by side, in the two 16-bit words
// of the lane: the first half in the high word, so that the lane's word comes out in the same
// order, and twice the attempts go through each operation. A word holds every square and sum
// that can be accepted there: x and y offsets below 128, whose squares add to at most 32,258, and
// z offsets capped at wordMagnitudeCap, which keeps those beyond the radius rejected, with the
// sum saturating at 32,767 beyond the accepted limit.
constexpr int wordSearchExtent = 512;
constexpr int wordMagnitudeCap = 181;  // the largest whose square a signed word holds
static_assert(wordMagnitudeCap * wordMagnitudeCap <= 32767 &&
                  (wordMagnitudeCap + 1) * (wordMagnitudeCap + 1) > 32767,
              "the cap's square is the largest in a signed word");
static_assert(2 * (wordSearchExtent / planeDivisor - 1) * (wordSearchExtent / planeDivisor - 1) <=
                  32767,
              "two plane squares add up within a signed word");
static_assert(wordSearchExtent / radiusDivisor < wordMagnitudeCap,
              "a capped offset lies beyond the radius");
static_assert(resultShift == 16, "a draw's result is the high word of the state");

// Whether both extents, powers of two, are small enough for words.
inline bool searchedInWords(int width, int height) {
  return width <= wordSearchExtent && height <= wordSearchExtent;
}

// In words a chunk's search takes a step per attempt of a lane's half stretch.
constexpr int wordChunkSteps = chunkSteps / 2;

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
  // From the state before a lane's first attempt to the second half of its stretch.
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
  jumps.toSecondHalf = randomJump(static_cast<std::uint64_t>(drawsPerAttempt * chunkSteps / 2));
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

#if HWY_TARGET != HWY_SCALAR
// pairSquares for the two halves of every lane's stretch at once, from a pair of each: the
// first's draw in the high word, the second's in the low, then every offset in its own word.
template <bool square, class D, class DW = hn::Repartition<std::uint16_t, D>>
HWY_INLINE void wordPairSquares(D, hn::Vec<D> first, hn::Vec<D> second, hn::Vec<DW> widthMask,
                                hn::Vec<DW> heightMask, hn::Vec<DW>& xSquare, hn::Vec<DW>& ySquare,
                                hn::Vec<DW>& zSquare) {
  const DW dw;
  const auto drawn =
      hn::OddEven(hn::BitCast(dw, first), hn::BitCast(dw, hn::ShiftRight<resultShift>(second)));
  const auto byWidth = hn::And(drawn, widthMask);
  const auto x = hn::ShiftRight<planeShift>(byWidth);
  xSquare = hn::Mul(x, x);
  const auto z = hn::Min(byWidth, hn::Set(dw, static_cast<std::uint16_t>(wordMagnitudeCap)));
  zSquare = hn::Mul(z, z);
  if constexpr (square) {
    (void)heightMask;
    ySquare = xSquare;
  } else {
    const auto y = hn::ShiftRight<planeShift>(hn::And(drawn, heightMask));
    ySquare = hn::Mul(y, y);
  }
}
#endif

// A chunk's search between the steps it is given: the walk of the chunk before runs in between and
// needs the registers, so what the next step reads waits here.
struct ChunkSearch {
  // The state before each lane's next attempt, and the squares of its pairs 1 and 2 that the next
  // step reads (y's only where the window is not square).
  HWY_ALIGN std::uint32_t before[maxLanes];
  // In words, the state before the next attempt of each lane's second half; x1, x2 and y2 then
  // hold the squares of both halves, a word each.
  HWY_ALIGN std::uint32_t secondBefore[maxLanes];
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

#if HWY_TARGET != HWY_SCALAR
// wordPairSquares of a pair, as a jump from the states before each half's attempt.
template <bool square, class D, class DW = hn::Repartition<std::uint16_t, D>>
HWY_INLINE void halvesPairSquares(D du, const MaskJumps& jumps, hn::Vec<D> first, hn::Vec<D> second,
                                  int pair, hn::Vec<DW> widthMask, hn::Vec<DW> heightMask,
                                  hn::Vec<DW>& xSquare, hn::Vec<DW>& ySquare,
                                  hn::Vec<DW>& zSquare) {
  wordPairSquares<square>(du, drawnPair(du, jumps, first, pair), drawnPair(du, jumps, second, pair),
                          widthMask, heightMask, xSquare, ySquare, zSquare);
}
#endif

// Starts the search of a chunk from state, the state before its first pair; both extents are
// powers of two.
template <bool square, bool inWords>
HWY_INLINE void beginChunk(const MaskJumps& jumps, const AcceptedDraws& draws, std::uint32_t state,
                           ChunkSearch& search, SearchChunk& chunk) {
  const hn::ScalableTag<std::uint32_t> du;
  const int lanes = static_cast<int>(hn::Lanes(du));
  const auto before =
      hn::Add(hn::Mul(hn::Load(du, jumps.laneStarts.multiplier), hn::Set(du, state)),
              hn::Load(du, jumps.laneStarts.increment));
  hn::Store(before, du, chunk.laneStates);
  hn::Store(before, du, search.before);
#if HWY_TARGET != HWY_SCALAR
  if constexpr (inWords) {
    const hn::Repartition<std::uint16_t, decltype(du)> dw;
    const auto widthMask = hn::Set(dw, static_cast<std::uint16_t>(draws.width - 1));
    const auto heightMask = hn::Set(dw, static_cast<std::uint16_t>(draws.height - 1));
    const auto secondBefore = hn::Add(hn::Mul(hn::Set(du, jumps.toSecondHalf.multiplier), before),
                                      hn::Set(du, jumps.toSecondHalf.increment));
    hn::Store(secondBefore, du, search.secondBefore);
    hn::Vec<decltype(dw)> x1, y1, z1, x2, y2, z2;
    halvesPairSquares<square>(du, jumps, before, secondBefore, 1, widthMask, heightMask, x1, y1,
                              z1);
    halvesPairSquares<square>(du, jumps, before, secondBefore, 2, widthMask, heightMask, x2, y2,
                              z2);
    hn::Store(hn::BitCast(du, x1), du, search.x1);
    hn::Store(hn::BitCast(du, x2), du, search.x2);
    hn::Store(hn::BitCast(du, y2), du, search.y2);
  } else
#endif
  {
    static_assert(HWY_TARGET != HWY_SCALAR || !inWords, "words need lanes of two words");
    const auto widthMask = hn::Set(du, (draws.width - 1) << resultShift);
    const auto heightMask = hn::Set(du, (draws.height - 1) << resultShift);
    hn::Vec<decltype(du)> x1, y1, z1, x2, y2, z2;
    pairSquares<square>(du, drawnPair(du, jumps, before, 1), widthMask, heightMask, x1, y1, z1);
    pairSquares<square>(du, drawnPair(du, jumps, before, 2), widthMask, heightMask, x2, y2, z2);
    hn::Store(x1, du, search.x1);
    hn::Store(x2, du, search.x2);
    hn::Store(y2, du, search.y2);
  }
  // The word after the last keeps the rows after the first off the vector alignment.
  for (int r = 0; r < residues; ++r) {
    hn::StoreU(hn::Zero(du), du, chunk.accepted[r]);
    chunk.accepted[r][lanes] = 0;
  }
  search.steps = 0;
}

// Doubles each lane's word of acceptances and adds the step's bit where accepted.
template <class D>
HWY_INLINE hn::Vec<D> withStepBit(D d, hn::Vec<D> words, hn::Mask<D> accepted) {
  const auto doubled = hn::Add(words, words);
#if HWY_ARCH_X86 && HWY_TARGET <= HWY_AVX3
  // A mask register adds the bit in one masked addition.
  return hn::IfThenElse(accepted, hn::Add(doubled, hn::Set(d, 1)), doubled);
#else
  // An accepted lane of the mask as a vector is all ones: -1.
  return hn::Sub(doubled, hn::VecFromMask(d, accepted));
#endif
}

// Stores the words of a chunk's search after step last of steps. Once the chunk is searched,
// gives it the state after its last attempt, the last lane of lastStates, and returns true.
template <class D>
HWY_INLINE bool endSteps(D du, hn::Vec<D> accepted0, hn::Vec<D> accepted1, hn::Vec<D> accepted2,
                         hn::Vec<D> lastStates, int last, int steps, ChunkSearch& search,
                         SearchChunk& chunk) {
  hn::StoreU(accepted0, du, chunk.accepted[0]);
  hn::StoreU(accepted1, du, chunk.accepted[1]);
  hn::StoreU(accepted2, du, chunk.accepted[2]);
  search.steps = last;
  if (last < steps) return false;
  const size_t lanes = hn::Lanes(du);
  chunk.laneStates[lanes] = hn::ExtractLane(lastStates, lanes - 1);
  return true;
}

// Takes up to count more steps of a chunk's search: each tests one attempt of every residue in
// every lane.
template <bool square>
HWY_INLINE void continueChunkInLanes(const MaskJumps& jumps, const AcceptedDraws& draws,
                                     std::int32_t squareLimit, int count, ChunkSearch& search,
                                     SearchChunk& chunk) {
  const int last = search.steps + count < chunkSteps ? search.steps + count : chunkSteps;
  if (search.steps >= last) return;
  const hn::ScalableTag<std::uint32_t> du;
  const hn::RebindToSigned<decltype(du)> di;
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
      return withStepBit(du, words, hn::RebindMask(du, hn::Lt(hn::BitCast(di, sum), pastLimit)));
    };
    accepted0 = accepts(accepted0, hn::Add(hn::Add(x1, y2), z3));
    accepted1 = accepts(accepted1, hn::Add(hn::Add(x2, y3), z4));
    accepted2 = accepts(accepted2, hn::Add(hn::Add(x3, y4), z5));
    x1 = x4;
    x2 = x5;
    y2 = y5;
    before = after;
  }
  if (endSteps(du, accepted0, accepted1, accepted2, before, last, chunkSteps, search, chunk))
    return;
  hn::Store(before, du, search.before);
  hn::Store(x1, du, search.x1);
  hn::Store(x2, du, search.x2);
  hn::Store(y2, du, search.y2);
}

#if HWY_TARGET != HWY_SCALAR
// continueChunkInLanes in words: each step tests one attempt of every residue in both halves of
// every lane's stretch.
template <bool square>
HWY_INLINE void continueChunkInWords(const MaskJumps& jumps, const AcceptedDraws& draws,
                                     std::int32_t squareLimit, int count, ChunkSearch& search,
                                     SearchChunk& chunk) {
  const int last = search.steps + count < wordChunkSteps ? search.steps + count : wordChunkSteps;
  if (search.steps >= last) return;
  const hn::ScalableTag<std::uint32_t> du;
  const hn::Repartition<std::uint16_t, decltype(du)> dw;
  const hn::RebindToSigned<decltype(dw)> ds;
  const auto widthMask = hn::Set(dw, static_cast<std::uint16_t>(draws.width - 1));
  const auto heightMask = hn::Set(dw, static_cast<std::uint16_t>(draws.height - 1));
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
    wordPairSquares<square>(du, after, secondAfter, widthMask, heightMask, x3, y3, z3);
    halvesPairSquares<square>(du, jumps, before, secondBefore, 4, widthMask, heightMask, x4, y4,
                              z4);
    halvesPairSquares<square>(du, jumps, before, secondBefore, 5, widthMask, heightMask, x5, y5,
                              z5);
    // The plane squares add up within a word; the z square may take the sum past it.
    const auto accepts = [&](hn::Vec<decltype(dw)> words, hn::Vec<decltype(dw)> planeSum,
                             hn::Vec<decltype(dw)> zSquare) {
      const auto sum = hn::SaturatedAdd(hn::BitCast(ds, planeSum), hn::BitCast(ds, zSquare));
      return withStepBit(dw, words, hn::RebindMask(dw, hn::Lt(sum, pastLimit)));
    };
    accepted0 = accepts(accepted0, hn::Add(x1, y2), z3);
    accepted1 = accepts(accepted1, hn::Add(x2, y3), z4);
    accepted2 = accepts(accepted2, hn::Add(x3, y4), z5);
    x1 = x4;
    x2 = x5;
    y2 = y5;
    before = after;
    secondBefore = secondAfter;
  }
  // The second half of the last lane ends where the chunk does.
  if (endSteps(du, hn::BitCast(du, accepted0), hn::BitCast(du, accepted1),
               hn::BitCast(du, accepted2), secondBefore, last, wordChunkSteps, search, chunk)) {
    return;
  }
  hn::Store(before, du, search.before);
  hn::Store(secondBefore, du, search.secondBefore);
  hn::Store(hn::BitCast(du, x1), du, search.x1);
  hn::Store(hn::BitCast(du, x2), du, search.x2);
  hn::Store(hn::BitCast(du, y2), du, search.y2);
}
#endif

template <bool square, bool inWords>
HWY_INLINE void continueChunk(const MaskJumps& jumps, const AcceptedDraws& draws,
                              std::int32_t squareLimit, int count, ChunkSearch& search,
                              SearchChunk& chunk) {
#if HWY_TARGET != HWY_SCALAR
  if constexpr (inWords) {
    continueChunkInWords<square>(jumps, draws, squareLimit, count, search, chunk);
    return;
  }
#endif
  continueChunkInLanes<square>(jumps, draws, squareLimit, count, search, chunk);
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
// many as walk it in a square window, and so do two a point in words, each of them two steps'
// attempts; whatever is left when the walk arrives is taken then.
template <bool inWords>
constexpr int stepsPerPoint = inWords ? 2 : 4;

// The bit walk of seedPointsByMask: the state before the first accepted attempt at or after
// attempt k of residue r. When the chunk runs out the walk goes on in the next, which starts
// where this one ends, and the chunk after that is begun. Leaves r and k at the first attempt
// after the point's final z.
template <bool square, bool inWords>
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
    continueChunk<square, inWords>(jumps, draws, squareLimit, chunkSteps, search, *next);
    SearchChunk* const done = chunk;
    chunk = next;
    next = done;
    k = k < chunkAttempts ? 0 : k - chunkAttempts;
    beginChunk<square, inWords>(jumps, draws, chunk->laneStates[lanes], search, *next);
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
template <bool square, bool inWords>
HWY_INLINE void seedPointsByMask(const MaskJumps& jumps, const AcceptedDraws& draws,
                                 std::int32_t squareLimit) {
  const int lanes = static_cast<int>(hn::Lanes(hn::ScalableTag<std::uint32_t>()));
  SearchChunk chunks[2];
  SearchChunk* chunk = &chunks[0];
  SearchChunk* next = &chunks[1];
  ChunkSearch search;
  beginChunk<square, inWords>(jumps, draws, randomState, search, *chunk);
  continueChunk<square, inWords>(jumps, draws, squareLimit, chunkSteps, search, *chunk);
  beginChunk<square, inWords>(jumps, draws, chunk->laneStates[lanes], search, *next);
  int r = 0, k = 0;
  // Lanes past the last point of a batch are computed on and never stored.
  WaitingPoints waiting = {};
  int count = 0;
  const int clumpTotal = clumpCount, points = pointsPerClump;
  std::uint32_t start = randomState;
  for (int c = 0; c < clumpTotal; ++c) {
    for (int j = 0; j < points; ++j) {
      start = nextAcceptedByMask<square, inWords>(jumps, draws, squareLimit, lanes, chunk, next,
                                                  search, r, k);
      continueChunk<square, inWords>(jumps, draws, squareLimit, stepsPerPoint<inWords>, search,
                                     *next);
      waitForFinish<true>(waiting, count, draws, start, c, j, points);
    }
  }
  randomState = jumpState(draws.jumps[pointDraws], start);
}

}  // namespace HWY_NAMESPACE
}  // namespace vortelle
HWY_AFTER_NAMESPACE();

#endif
