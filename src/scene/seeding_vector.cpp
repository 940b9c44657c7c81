// The kernel of seedScene's point pass: the same draws and the same layout as
// seedSceneReference, with the rejected attempts of every point skipped many at a time, compiled
// once per instruction set and dispatched at run time to the widest one the machine has.
//
// Every point goes through three stages; only the first is sequential from point to point.
// 1. Search: find the point's accepted attempt, as the state before it. Where both extents are
//    powers of two (seedPointsByMask) every attempt of a stretch of the sequence ahead is tested
//    at once into bitmaps and the points walk the bits; elsewhere (seedPointsByRuns) runs of
//    attempts from the current state are tested one vector at a time.
// 2. Accept attempts (acceptAttempts): the accepted attempt's offsets and the point's final z
//    draw, a vector of points at a time, each draw one jump from the state before the attempt.
// 3. Finish points (finishPoints): the rest of seedPoint after acceptance, in doubles.
// Accepted points wait in a batch (waitForFinish) until a vector of them can go through 2 and 3.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "scene/seeding_vector.cpp"
#include "scene/seeding_vector.h"

#include <cstdint>

#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"
#include "scene/random.h"
#include "scene/round_to_float-inl.h"
#include "scene/scene.h"
#include "scene/seeding_acceptance.h"
#include "scene/seeding_passes.h"

HWY_BEFORE_NAMESPACE();
namespace vortelle {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// As many as a vector of 32-bit lanes holds on the widest instruction set.
constexpr int maxLanes = HWY_MAX_BYTES / 4;

// An attempt of seedPoint draws a sign and then a magnitude for x, y and z in turn. These count
// draws from the start of an attempt: after the second, fourth and sixth the state holds the
// magnitude of x, y and z.
constexpr int drawsPerAttempt = 6;
constexpr int xMagnitudeDraw = 2;
constexpr int yMagnitudeDraw = 4;
constexpr int zMagnitudeDraw = 6;
// After acceptance a point draws a sign and a magnitude for its final z offset: eight in all.
constexpr int nMagnitudeDraw = 8;
constexpr int pointDraws = 8;
// Every value is a sign draw and a magnitude draw: the search counts in such pairs.
constexpr int drawsPerPair = 2;
constexpr int pairsPerAttempt = drawsPerAttempt / drawsPerPair;
// After an accepted attempt the point draws its final z: the next attempt starts four pairs on.
constexpr int pairsPerPoint = pointDraws / drawsPerPair;

// The x and y offsets are quarters of a magnitude; magnitudes are never negative, so the division
// is a shift.
constexpr int planeShift = 2;
static_assert(1 << planeShift == planeDivisor, "the plane offsets are a shift of the magnitude");

// Per lane j, a jump from one state to a draw that lies further on by a number of draws per lane:
// from the state before a run of attempts to a draw of its j-th attempt, say, six draws apart.
struct DrawJumps {
  HWY_ALIGN std::uint32_t multiplier[maxLanes];
  HWY_ALIGN std::uint32_t increment[maxLanes];
};

static void fillJumps(DrawJumps& jumps, int lanes, int drawsPerLane, int firstDraw) {
  for (int j = 0; j < lanes; ++j) {
    const RandomJump jump = randomJump(static_cast<std::uint64_t>(drawsPerLane) * j +
                                       static_cast<std::uint64_t>(firstDraw));
    jumps.multiplier[j] = jump.multiplier;
    jumps.increment[j] = jump.increment;
  }
}

// The jump of one lane.
HWY_INLINE RandomJump laneJump(const DrawJumps& jumps, std::intptr_t lane) {
  return {jumps.multiplier[lane], jumps.increment[lane]};
}

// The jumps from the state before an attempt to each of its draws and the two after it, and the
// extents the draws are reduced by.
struct AcceptedDraws {
  RandomJump jumps[pointDraws + 1];
  DrawDivisor byWidth, byHeight;
  std::uint32_t width, height;
};

// Per point of a batch, what finishing it needs from its draws.
struct AcceptedBatch {
  HWY_ALIGN std::int32_t x[maxLanes];
  HWY_ALIGN std::int32_t y[maxLanes];
  HWY_ALIGN std::int32_t squares[maxLanes];
  HWY_ALIGN std::int32_t n[maxLanes];
};

// The rest of seedPoint after acceptance, its steps 4 and 6 to 9, for points [0, count) of the
// batch: the same float and double operations in the same order, many points at once.
template <class D64>
HWY_INLINE void finishPoints(D64 d64, const AcceptedBatch& batch, int count, const Body& clump,
                             Body* points) {
  const hn::Rebind<float, D64> df;
  const hn::Rebind<std::int32_t, D64> di;
  const int lanes = static_cast<int>(hn::Lanes(d64));
  HWY_ALIGN float px[maxLanes], py[maxLanes], pz[maxLanes];
  HWY_ALIGN float vx[maxLanes], vy[maxLanes];
  const auto cx = hn::Set(d64, static_cast<double>(clump.position[0]));
  const auto cy = hn::Set(d64, static_cast<double>(clump.position[1]));
  const auto cz = hn::Set(d64, static_cast<double>(clump.position[2]));
  const auto cvx = hn::Set(d64, static_cast<double>(clump.velocity[0]));
  const auto cvy = hn::Set(d64, static_cast<double>(clump.velocity[1]));
  const auto orbit = hn::Set(d64, orbitSpeed);
  const auto zero = hn::Zero(d64);
  for (int i = 0; i < count; i += lanes) {
    const auto x =
        roundToFloat(df, d64, hn::Add(hn::PromoteTo(d64, hn::Load(di, batch.x + i)), cx));
    const auto y =
        roundToFloat(df, d64, hn::Add(hn::PromoteTo(d64, hn::Load(di, batch.y + i)), cy));
    // 4. The distance. The squares of whole numbers are exact, so their integer sum is the
    // double sum.
    const auto d = hn::PromoteTo(
        d64, roundToFloat(df, d64, hn::Sqrt(hn::PromoteTo(d64, hn::Load(di, batch.squares + i)))));
    // 6. The final z; a point drawn exactly on its clump stays in the clump's plane.
    const auto dd = hn::Mul(d, d);
    const auto n = hn::PromoteTo(d64, hn::Load(di, batch.n + i));
    const auto zOffset = hn::IfThenElseZero(hn::Ne(dd, zero), hn::Div(n, dd));
    const auto z = roundToFloat(df, d64, hn::Add(zOffset, cz));
    // 7. The planar offset and its length.
    const auto dx = hn::PromoteTo(d64, roundToFloat(df, d64, hn::Sub(hn::PromoteTo(d64, x), cx)));
    const auto dy = hn::PromoteTo(d64, roundToFloat(df, d64, hn::Sub(hn::PromoteTo(d64, y), cy)));
    const auto rho = hn::PromoteTo(
        d64, roundToFloat(df, d64, hn::Sqrt(hn::Add(hn::Mul(dx, dx), hn::Mul(dy, dy)))));
    // 8. On the clump's axis there is no direction to orbit in; such a point starts at rest.
    const auto onAxis = hn::Eq(rho, zero);
    const auto velocityX =
        hn::IfThenZeroElse(onAxis, hn::Div(hn::Neg(hn::Add(hn::Mul(dy, orbit), cvx)), rho));
    const auto velocityY =
        hn::IfThenZeroElse(onAxis, hn::Div(hn::Add(hn::Mul(dx, orbit), cvy), rho));
    hn::Store(x, df, px + i);
    hn::Store(y, df, py + i);
    hn::Store(z, df, pz + i);
    hn::Store(roundToFloat(df, d64, velocityX), df, vx + i);
    hn::Store(roundToFloat(df, d64, velocityY), df, vy + i);
  }
  for (int i = 0; i < count; ++i) {
    Body& point = points[i];
    point.position[0] = px[i];
    point.position[1] = py[i];
    point.position[2] = pz[i];
    point.velocity[0] = vx[i];
    point.velocity[1] = vy[i];
    point.velocity[2] = 0.0f;
    // 9.
    for (int axis = 0; axis < 3; ++axis) point.pull[axis] = 0.0f;
    point.mass = pointMass;
  }
}

// The magnitude of a draw reduced by an extent: a mask where every extent is a power of two, a
// multiplication by the divisor's reciprocal elsewhere.
template <bool powersOfTwo, class D>
HWY_INLINE hn::Vec<D> magnitudeOf(D du, hn::Vec<D> drawn, const DrawDivisor& divisor,
                                  hn::Vec<D> extent) {
  if constexpr (powersOfTwo) {
    (void)divisor;
    return hn::And(hn::ShiftRight<16>(drawn), hn::Sub(extent, hn::Set(du, 1u)));
  } else {
    const auto m =
        hn::And(hn::ShiftRight<16>(drawn), hn::Set(du, static_cast<std::uint32_t>(randomMax)));
    const auto quotient =
        hn::ShiftRightSame(hn::Mul(m, hn::Set(du, divisor.multiplier)), divisor.shift);
    return hn::Sub(m, hn::Mul(quotient, extent));
  }
}

// The attempts the search has tested ahead of the points, in three bitmaps. Every attempt takes
// six draws and every accepted point two more, so the attempts of the whole seeding start at an
// even number of draws from the chunk's first state, at pair 3k + r of draws for attempt k of
// residue r. Whether an attempt is accepted depends only on its draws, so every attempt on that
// grid is tested at once, in vectors and without a branch; the points then only walk the bits,
// which leaves them one short chain instead of a test that waits for the state of each run.
//
// Each lane of a chunk tests a stretch of chunkSteps attempts in a row, one attempt per step, so
// that a step shares two of its pairs with the step before and gathers its acceptances into bit
// t of the lane's word in a register: lane j's word holds attempts chunkSteps * j + t, and the
// words in lane order are one bitmap of the chunk's attempts.
constexpr int chunkSteps = 32;  // bits of a lane's word
constexpr int residues = pairsPerAttempt;
// Attempt k of residue r spans pairs 3k + r to 3k + r + 2, with its magnitudes in the second of
// each pair: the search reads pairs 0 to 5 from 3k.
constexpr int searchPairs = residues + pairsPerAttempt;

struct SearchJumps {
  // Per lane j of a run, from the state before the run to pair 3j + pair: pair 0 starts the
  // attempts of residue 0, pairs 1 to 3 hold the magnitudes of x, y and z, pair 4 starts the
  // next point after an accepted attempt.
  DrawJumps pairs[pairsPerPoint + 1];
  RandomJump run;
  // Per lane j of a chunk, from the state before the chunk to the state before the lane's first
  // attempt, chunkSteps * j.
  DrawJumps laneStarts;
  // From pair 3k to pair 3k + pair: pairs 1 to 5 hold the magnitudes of x, y and z of all three
  // residues, and pair 3 is the state before attempt k + 1.
  RandomJump toPair[searchPairs];
  // From the state before a lane's first attempt to pair 3t + r, attempt t of residue r.
  RandomJump toAttempt[residues][chunkSteps];
};

struct SearchChunk {
  // One more word than there are lanes, always 0, so that the walk can read two words anywhere.
  std::uint32_t accepted[residues][maxLanes + 1];
  // The state before the first attempt of each lane, and after the chunk's last.
  HWY_ALIGN std::uint32_t laneStates[maxLanes + 1];
};

// The squared offsets of a magnitude drawn as x, y and z. Outputs rather than a struct, since
// SVE vectors cannot be members.
template <bool square, class D>
HWY_INLINE void pairSquares(D du, hn::Vec<D> drawn, const AcceptedDraws& draws, hn::Vec<D> widthV,
                            hn::Vec<D> heightV, hn::Vec<D>& xSquare, hn::Vec<D>& ySquare,
                            hn::Vec<D>& zSquare) {
  const auto byWidth = magnitudeOf<true>(du, drawn, draws.byWidth, widthV);
  const auto qx = hn::ShiftRight<planeShift>(byWidth);
  xSquare = hn::Mul(qx, qx);
  zSquare = hn::Mul(byWidth, byWidth);
  // In a square window, such as every first layout, x and y are the same offset.
  if constexpr (square) {
    ySquare = xSquare;
  } else {
    const auto qy =
        hn::ShiftRight<planeShift>(magnitudeOf<true>(du, drawn, draws.byHeight, heightV));
    ySquare = hn::Mul(qy, qy);
  }
}

// Tests every attempt of a chunk from state, the state before its first pair; both extents are
// powers of two.
template <bool square>
HWY_INLINE void searchChunk(const SearchJumps& jumps, const AcceptedDraws& draws,
                            std::int32_t squareLimit, std::uint32_t state, SearchChunk& chunk) {
  const hn::ScalableTag<std::uint32_t> du;
  const hn::RebindToSigned<decltype(du)> di;
  const int lanes = static_cast<int>(hn::Lanes(du));
  const auto widthV = hn::Set(du, draws.width);
  const auto heightV = hn::Set(du, draws.height);
  // Sums are below 2^31 and so compare as signed integers; so is the limit plus one.
  const auto pastLimit = hn::Set(di, squareLimit + 1);
  const auto toPair = [&](hn::Vec<decltype(du)> from, int pair) {
    return hn::Add(hn::Mul(hn::Set(du, jumps.toPair[pair].multiplier), from),
                   hn::Set(du, jumps.toPair[pair].increment));
  };
  // The state before attempt k of each lane, and the squares of its pairs 1 and 2; a step reads
  // them from its pairs 4 and 5 for the next.
  auto before = hn::Add(hn::Mul(hn::Load(du, jumps.laneStarts.multiplier), hn::Set(du, state)),
                        hn::Load(du, jumps.laneStarts.increment));
  hn::Store(before, du, chunk.laneStates);
  hn::Vec<decltype(du)> x1, y1, z1, x2, y2, z2;
  pairSquares<square>(du, toPair(before, 1), draws, widthV, heightV, x1, y1, z1);
  pairSquares<square>(du, toPair(before, 2), draws, widthV, heightV, x2, y2, z2);
  auto accepted0 = hn::Zero(du), accepted1 = hn::Zero(du), accepted2 = hn::Zero(du);
  auto bit = hn::Set(du, 1u);
  for (int t = 0; t < chunkSteps; ++t) {
    const auto after = toPair(before, 3);
    hn::Vec<decltype(du)> x3, y3, z3, x4, y4, z4, x5, y5, z5;
    pairSquares<square>(du, after, draws, widthV, heightV, x3, y3, z3);
    pairSquares<square>(du, toPair(before, 4), draws, widthV, heightV, x4, y4, z4);
    pairSquares<square>(du, toPair(before, 5), draws, widthV, heightV, x5, y5, z5);
    // Attempt k of residue r takes x from pair r + 1, y from r + 2 and z from r + 3 (counted from
    // 3k): residue 0 reads pairs 1, 2, 3, residue 1 pairs 2, 3, 4 and residue 2 pairs 3, 4, 5.
    const auto accepts = [&](hn::Vec<decltype(du)> sum) {
      return hn::IfThenElseZero(hn::RebindMask(du, hn::Lt(hn::BitCast(di, sum), pastLimit)), bit);
    };
    accepted0 = hn::Or(accepted0, accepts(hn::Add(hn::Add(x1, y2), z3)));
    accepted1 = hn::Or(accepted1, accepts(hn::Add(hn::Add(x2, y3), z4)));
    accepted2 = hn::Or(accepted2, accepts(hn::Add(hn::Add(x3, y4), z5)));
    bit = hn::Add(bit, bit);
    x1 = x4;
    x2 = x5;
    y2 = y5;
    before = after;
  }
  // The word after the last keeps the rows after the first off the vector alignment.
  hn::StoreU(accepted0, du, chunk.accepted[0]);
  hn::StoreU(accepted1, du, chunk.accepted[1]);
  hn::StoreU(accepted2, du, chunk.accepted[2]);
  for (int r = 0; r < residues; ++r) chunk.accepted[r][lanes] = 0;
  // The last lane ends where the chunk does.
  chunk.laneStates[lanes] = hn::ExtractLane(before, static_cast<size_t>(lanes - 1));
}

// Words w and w + 1 of a bitmap, as the attempts of both in order.
HWY_INLINE std::uint64_t twoWords(const std::uint32_t* words, int w) {
  return words[w] | std::uint64_t{words[w + 1]} << chunkSteps;
}

// The state before pair 3k + r of the chunk, for k up to one past its last attempt.
HWY_INLINE std::uint32_t pairState(const SearchJumps& jumps, const SearchChunk& chunk, int lanes,
                                   int r, int k) {
  const int chunkAttempts = chunkSteps * lanes;
  if (k >= chunkAttempts) {
    const int pairs = pairsPerAttempt * (k - chunkAttempts) + r;
    return jumpState(randomJump(static_cast<std::uint64_t>(drawsPerPair * pairs)),
                     chunk.laneStates[lanes]);
  }
  return jumpState(jumps.toAttempt[r][k % chunkSteps], chunk.laneStates[k / chunkSteps]);
}

// The bit walk of seedPointsByMask: the state before the first accepted attempt at or after
// attempt k of residue r, testing further chunks from state when this one runs out. Leaves r and
// k at the first attempt after the point's final z.
template <bool square>
HWY_INLINE std::uint32_t nextAcceptedByMask(const SearchJumps& jumps, const AcceptedDraws& draws,
                                            std::int32_t squareLimit, int lanes, SearchChunk& chunk,
                                            int& r, int& k) {
  const int chunkAttempts = chunkSteps * lanes;
  int found;
  for (;;) {
    // Attempts k on to the end of the next word, then two words at a time.
    const std::uint32_t* words = chunk.accepted[r];
    int w = k / chunkSteps, from = k;
    std::uint64_t bits = k < chunkAttempts ? twoWords(words, w) >> (k % chunkSteps) : 0;
    while (bits == 0 && (w += 2) < lanes) {
      from = w * chunkSteps;
      bits = twoWords(words, w);
    }
    if (bits != 0) {
      found = from + static_cast<int>(hwy::Num0BitsBelowLS1Bit_Nonzero64(bits));
      break;
    }
    // Every attempt of residue r up to the chunk's end is rejected: the next chunk starts at the
    // first one past it.
    const std::uint32_t state =
        pairState(jumps, chunk, lanes, r, k < chunkAttempts ? chunkAttempts : k);
    searchChunk<square>(jumps, draws, squareLimit, state, chunk);
    r = 0;
    k = 0;
  }
  const std::uint32_t start = pairState(jumps, chunk, lanes, r, found);
  // The next attempt starts pairsPerPoint pairs after this one, at pair 3 * found + r + 4: one
  // residue on, wrapping to the next k. Written without a division, which would lengthen the
  // chain from point to point.
  static_assert(pairsPerPoint == pairsPerAttempt + 1, "a point moves the residue on by one");
  const bool wraps = r == residues - 1;
  r = wraps ? 0 : r + 1;
  k = found + 1 + (wraps ? 1 : 0);
  return start;
}

// The draws of a vector of accepted attempts, from the states before each: the signed x and y
// offsets, the sum of the squared offsets and the integer n of the final z offset. Every draw is
// one jump from the state before the attempt.
template <bool powersOfTwo, class D>
HWY_INLINE void acceptAttempts(D du, const AcceptedDraws& draws, const std::uint32_t* starts,
                               AcceptedBatch& batch) {
  const hn::RebindToSigned<D> di;
  const auto start = hn::Load(du, starts);
  const auto widthV = hn::Set(du, draws.width);
  const auto heightV = hn::Set(du, draws.height);
  const auto drawn = [&](int draw) {
    return hn::Add(hn::Mul(hn::Set(du, draws.jumps[draw].multiplier), start),
                   hn::Set(du, draws.jumps[draw].increment));
  };
  const auto withSign = [&](int magnitudeDraw, hn::Vec<D> magnitude) {
    const auto odd = hn::RebindMask(
        di, hn::TestBit(drawn(magnitudeDraw - 1), hn::Set(du, std::uint32_t{1} << 16)));
    const auto value = hn::BitCast(di, magnitude);
    return hn::IfThenElse(odd, hn::Neg(value), value);
  };
  const auto xm = hn::ShiftRight<planeShift>(
      magnitudeOf<powersOfTwo>(du, drawn(xMagnitudeDraw), draws.byWidth, widthV));
  const auto ym = hn::ShiftRight<planeShift>(
      magnitudeOf<powersOfTwo>(du, drawn(yMagnitudeDraw), draws.byHeight, heightV));
  const auto zm = magnitudeOf<powersOfTwo>(du, drawn(zMagnitudeDraw), draws.byWidth, widthV);
  const auto nm =
      hn::Mul(magnitudeOf<powersOfTwo>(du, drawn(nMagnitudeDraw), draws.byWidth, widthV),
              hn::Set(du, static_cast<std::uint32_t>(zSpread)));
  hn::Store(withSign(xMagnitudeDraw, xm), di, batch.x);
  hn::Store(withSign(yMagnitudeDraw, ym), di, batch.y);
  hn::Store(hn::BitCast(di, hn::Add(hn::Add(hn::Mul(xm, xm), hn::Mul(ym, ym)), hn::Mul(zm, zm))),
            di, batch.squares);
  hn::Store(withSign(nMagnitudeDraw, nm), di, batch.n);
}

// Modulo an extent other than a power of two every remainder takes two more multiplications, and
// testing every attempt ahead of the points would take three times the draws the points reach.
// There the runs of attempts from the current state are tested one after another, lane j being
// the j-th attempt of the run; the first lane accepted is the attempt seedPoint would accept.
// Returns the state before that attempt and leaves state after the point's last draw.
HWY_INLINE std::uint32_t nextAcceptedByRuns(const SearchJumps& jumps, const AcceptedDraws& draws,
                                            std::int32_t squareLimit, std::uint32_t& state) {
  const hn::ScalableTag<std::uint32_t> du;
  const hn::RebindToSigned<decltype(du)> di;
  const auto widthV = hn::Set(du, draws.width);
  const auto heightV = hn::Set(du, draws.height);
  const auto pastLimit = hn::Set(di, squareLimit + 1);
  for (;;) {
    const auto stateV = hn::Set(du, state);
    const auto drawn = [&](const DrawJumps& pair) {
      return hn::Add(hn::Mul(hn::Load(du, pair.multiplier), stateV), hn::Load(du, pair.increment));
    };
    const auto qx = hn::ShiftRight<planeShift>(
        magnitudeOf<false>(du, drawn(jumps.pairs[1]), draws.byWidth, widthV));
    const auto qy = hn::ShiftRight<planeShift>(
        magnitudeOf<false>(du, drawn(jumps.pairs[2]), draws.byHeight, heightV));
    const auto qz = magnitudeOf<false>(du, drawn(jumps.pairs[3]), draws.byWidth, widthV);
    const auto sum = hn::Add(hn::Add(hn::Mul(qx, qx), hn::Mul(qy, qy)), hn::Mul(qz, qz));
    const intptr_t first = hn::FindFirstTrue(di, hn::Lt(hn::BitCast(di, sum), pastLimit));
    if (first >= 0) {
      // The next point starts one jump from here, so that the chain from point to point is as
      // short as it can be.
      const std::uint32_t start = jumpState(laneJump(jumps.pairs[0], first), state);
      state = jumpState(laneJump(jumps.pairs[pairsPerPoint], first), state);
      return start;
    }
    state = jumpState(jumps.run, state);
  }
}

// Accepted points, from the states before their accepted attempts, waiting for their finish. How
// many wait is a local of its own, which a register can hold: kept here it measured a few per
// cent slower in tall windows.
struct WaitingPoints {
  HWY_ALIGN std::uint32_t starts[maxLanes];
  AcceptedBatch batch;
};

// Adds point j of clump c, from the state before its accepted attempt, to the count waiting, and
// draws and finishes them once a vector of them waits or the clump has no more of its points:
// a few points at a time, so that their finish overlaps the search for the next ones.
template <bool powersOfTwo>
HWY_INLINE void waitForFinish(WaitingPoints& waiting, int& count, const AcceptedDraws& draws,
                              std::uint32_t start, int c, int j, int points) {
  const hn::ScalableTag<std::uint32_t> du;
  waiting.starts[count] = start;
  if (++count == static_cast<int>(hn::Lanes(du)) || j + 1 == points) {
    acceptAttempts<powersOfTwo>(du, draws, waiting.starts, waiting.batch);
    finishPoints(hn::ScalableTag<double>(), waiting.batch, count, clumps[c],
                 clumpPoints[c] + j + 1 - count);
    count = 0;
  }
}

// Modulo powers of two every attempt ahead of the points is tested in chunks, and the points walk
// the bits. The walk is called here rather than given to layOutPoints as a callback, which
// measured a few per cent slower.
template <bool square>
HWY_INLINE void seedPointsByMask(const SearchJumps& jumps, const AcceptedDraws& draws,
                                 std::int32_t squareLimit) {
  const int lanes = static_cast<int>(hn::Lanes(hn::ScalableTag<std::uint32_t>()));
  SearchChunk chunk;
  searchChunk<square>(jumps, draws, squareLimit, randomState, chunk);
  int r = 0, k = 0;
  // Lanes past the last point of a batch are computed on and never stored.
  WaitingPoints waiting = {};
  int count = 0;
  const int clumpTotal = clumpCount, points = pointsPerClump;
  std::uint32_t start = randomState;
  for (int c = 0; c < clumpTotal; ++c) {
    for (int j = 0; j < points; ++j) {
      start = nextAcceptedByMask<square>(jumps, draws, squareLimit, lanes, chunk, r, k);
      waitForFinish<true>(waiting, count, draws, start, c, j, points);
    }
  }
  randomState = jumpState(draws.jumps[pointDraws], start);
}

// Lays out every point of every clump, each from the state before its accepted attempt, which
// nextStart gives in order, for extents other than powers of two.
template <class NextStart>
HWY_INLINE void layOutPoints(const AcceptedDraws& draws, NextStart&& nextStart) {
  // Lanes past the last point of a batch are computed on and never stored.
  WaitingPoints waiting = {};
  int count = 0;
  const int clumpTotal = clumpCount, points = pointsPerClump;
  std::uint32_t start = randomState;
  for (int c = 0; c < clumpTotal; ++c) {
    for (int j = 0; j < points; ++j) {
      start = nextStart();
      waitForFinish<false>(waiting, count, draws, start, c, j, points);
    }
  }
  randomState = jumpState(draws.jumps[pointDraws], start);
}

// Here the search is given to layOutPoints as a callback, which measured no slower than the loop
// written out.
HWY_INLINE void seedPointsByRuns(const SearchJumps& jumps, const AcceptedDraws& draws,
                                 std::int32_t squareLimit) {
  std::uint32_t state = randomState;
  layOutPoints(draws, [&]() { return nextAcceptedByRuns(jumps, draws, squareLimit, state); });
}

// An extent that a mask of the draw's 15 bits reduces: a power of two no larger than 2^15. Beyond
// that the mask would reach the state's bit 31, which a draw leaves out.
static bool reducedByMask(int extent) {
  return (extent & (extent - 1)) == 0 && extent <= drawCount;
}

void SeedPointsVector(int width, int height) {
  const hn::ScalableTag<std::uint32_t> du;
  const int lanes = static_cast<int>(hn::Lanes(du));
  SearchJumps jumps;
  for (int pair = 0; pair <= pairsPerPoint; ++pair)
    fillJumps(jumps.pairs[pair], lanes, drawsPerAttempt, drawsPerPair * pair);
  jumps.run = randomJump(static_cast<std::uint64_t>(drawsPerAttempt * lanes));
  fillJumps(jumps.laneStarts, lanes, drawsPerAttempt * chunkSteps, 0);
  for (int pair = 0; pair < searchPairs; ++pair)
    jumps.toPair[pair] = randomJump(static_cast<std::uint64_t>(drawsPerPair * pair));
  for (int r = 0; r < residues; ++r) {
    for (int t = 0; t < chunkSteps; ++t)
      jumps.toAttempt[r][t] =
          randomJump(static_cast<std::uint64_t>(drawsPerAttempt * t + drawsPerPair * r));
  }
  AcceptedDraws draws;
  for (int draw = 0; draw <= pointDraws; ++draw)
    draws.jumps[draw] = randomJump(static_cast<std::uint64_t>(draw));
  draws.byWidth = drawDivisor(width);
  draws.byHeight = drawDivisor(height);
  draws.width = static_cast<std::uint32_t>(width);
  draws.height = static_cast<std::uint32_t>(height);
  const std::int32_t squareLimit = acceptedSquareLimit(width, height);
  if (clumpCount <= 0 || pointsPerClump <= 0) return;
  if (reducedByMask(width) && reducedByMask(height)) {
    if (width == height) {
      seedPointsByMask<true>(jumps, draws, squareLimit);
    } else {
      seedPointsByMask<false>(jumps, draws, squareLimit);
    }
  } else {
    seedPointsByRuns(jumps, draws, squareLimit);
  }
}

const char* SeedPointsTarget() {
  return hwy::TargetName(HWY_TARGET);
}

}  // namespace HWY_NAMESPACE
}  // namespace vortelle
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace vortelle {
HWY_EXPORT(SeedPointsVector);
HWY_EXPORT(SeedPointsTarget);
}  // namespace vortelle

void seedPointsVector(int width, int height) {
  HWY_DYNAMIC_DISPATCH(vortelle::SeedPointsVector)(width, height);
}

const char* seedPointsVectorTarget() {
  return HWY_DYNAMIC_DISPATCH(vortelle::SeedPointsTarget)();
}

DrawDivisor drawDivisor(int divisor) {
  // Every draw is below 2^15, so a divisor beyond it leaves a quotient of 0.
  if (divisor > drawCount) return {0u, 0};
  // With l = ceil(log2(divisor)) and shift = 15 + l, multiplier = ceil(2^shift / divisor) is at
  // most 2^16, so n * multiplier stays below 2^31 and the quotient is exact for every n < 2^15.
  int log = 0;
  while ((std::int64_t{1} << log) < divisor) ++log;
  const int shift = 15 + log;
  const std::uint64_t power = std::uint64_t{1} << shift;
  const std::uint64_t multiplier = (power + static_cast<std::uint64_t>(divisor) - 1) / divisor;
  return {static_cast<std::uint32_t>(multiplier), shift};
}
#endif
