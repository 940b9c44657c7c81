// The kernel of seedScene's point pass: the same draws and the same layout as
// seedSceneReference, with the rejected attempts of every point skipped many at a time, compiled
// once per instruction set and dispatched at run time to the widest one the machine has.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "scene/seeding_vector.cpp"
#include "scene/seeding_vector.h"

#include <cstdint>
#include <cstring>

#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"
#include "scene/body.h"
#include "scene/random.h"
#include "scene/round_to_float-inl.h"
#include "scene/seeding.h"

HWY_BEFORE_NAMESPACE();
namespace vortelle {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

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

// The most accepted points that wait for their finish: as many as a vector of 32-bit lanes holds.
constexpr int batchPoints = HWY_MAX_BYTES / 4;

// seedPoint takes a quarter of the x and y magnitudes and the whole of z. The magnitudes are never
// negative, so the division is a shift.
constexpr int quarterShift = 2;

// Per lane j, the jump from the state before a run of attempts to the state of one draw of the
// j-th attempt of the run, the attempts being six draws apart.
struct DrawJumps {
  HWY_ALIGN std::uint32_t multiplier[maxLanes];
  HWY_ALIGN std::uint32_t increment[maxLanes];
};

static void fillJumps(DrawJumps& jumps, int lanes, int drawInAttempt) {
  for (int j = 0; j < lanes; ++j) {
    const RandomJump jump =
        randomJump(static_cast<std::uint64_t>(drawsPerAttempt * j + drawInAttempt));
    jumps.multiplier[j] = jump.multiplier;
    jumps.increment[j] = jump.increment;
  }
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
  HWY_ALIGN std::int32_t x[batchPoints];
  HWY_ALIGN std::int32_t y[batchPoints];
  HWY_ALIGN std::int32_t squares[batchPoints];
  HWY_ALIGN std::int32_t n[batchPoints];
};

// The rest of seedPoint after acceptance (the distance, the final z, the planar distance and the
// velocity) for points [0, count) of the batch: the same float and double operations in the same
// order, many points at once.
template <class DD>
HWY_INLINE void finishPoints(DD dd, const AcceptedBatch& batch, int count, const Body& clump,
                             Body* points) {
  const hn::Rebind<float, DD> df;
  const hn::Rebind<std::int32_t, DD> di;
  const int lanes = static_cast<int>(hn::Lanes(dd));
  HWY_ALIGN float px[batchPoints], py[batchPoints], pz[batchPoints];
  HWY_ALIGN float vx[batchPoints], vy[batchPoints];
  const auto cx = hn::Set(dd, static_cast<double>(clump.position[0]));
  const auto cy = hn::Set(dd, static_cast<double>(clump.position[1]));
  const auto cz = hn::Set(dd, static_cast<double>(clump.position[2]));
  const auto cvx = hn::Set(dd, static_cast<double>(clump.velocity[0]));
  const auto cvy = hn::Set(dd, static_cast<double>(clump.velocity[1]));
  const auto orbit = hn::Set(dd, orbitSpeed);
  const auto zero = hn::Zero(dd);
  for (int i = 0; i < count; i += lanes) {
    const auto x = roundToFloat(df, dd, hn::Add(hn::PromoteTo(dd, hn::Load(di, batch.x + i)), cx));
    const auto y = roundToFloat(df, dd, hn::Add(hn::PromoteTo(dd, hn::Load(di, batch.y + i)), cy));
    // 4. The squares of whole numbers are exact, so their integer sum is the double sum.
    const auto d = hn::PromoteTo(
        dd, roundToFloat(df, dd, hn::Sqrt(hn::PromoteTo(dd, hn::Load(di, batch.squares + i)))));
    // 6. The final z; a point drawn exactly on its clump stays in the clump's plane.
    const auto dd2 = hn::Mul(d, d);
    const auto n = hn::PromoteTo(dd, hn::Load(di, batch.n + i));
    const auto zOffset = hn::IfThenElseZero(hn::Ne(dd2, zero), hn::Div(n, dd2));
    const auto z = roundToFloat(df, dd, hn::Add(zOffset, cz));
    // 7. The planar offset and its length.
    const auto dx = hn::PromoteTo(dd, roundToFloat(df, dd, hn::Sub(hn::PromoteTo(dd, x), cx)));
    const auto dy = hn::PromoteTo(dd, roundToFloat(df, dd, hn::Sub(hn::PromoteTo(dd, y), cy)));
    const auto rho = hn::PromoteTo(
        dd, roundToFloat(df, dd, hn::Sqrt(hn::Add(hn::Mul(dx, dx), hn::Mul(dy, dy)))));
    // 8. On the clump's axis there is no direction to orbit in; such a point starts at rest.
    const auto onAxis = hn::Eq(rho, zero);
    const auto velocityX =
        hn::IfThenZeroElse(onAxis, hn::Div(hn::Neg(hn::Add(hn::Mul(dy, orbit), cvx)), rho));
    const auto velocityY =
        hn::IfThenZeroElse(onAxis, hn::Div(hn::Add(hn::Mul(dx, orbit), cvy), rho));
    hn::Store(x, df, px + i);
    hn::Store(y, df, py + i);
    hn::Store(z, df, pz + i);
    hn::Store(roundToFloat(df, dd, velocityX), df, vx + i);
    hn::Store(roundToFloat(df, dd, velocityY), df, vy + i);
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
    point.mass = 1.0f;
  }
}

// The attempts the search has tested ahead of the points, in three bitmaps. Every attempt takes
// six draws and every accepted point two more, so the attempts of the whole seeding start at an
// even number of draws from the chunk's first state, at pair 3k + r of draws for attempt k of
// residue r. Whether an attempt is accepted depends only on its draws, so every attempt on that
// grid is tested at once, in vectors and without a branch; the points then only walk the bits,
// which leaves them one short chain instead of a test that waits for the state of each run.
constexpr int chunkAttempts = 256;  // per residue
constexpr int residues = 3;
constexpr int chunkWords = chunkAttempts / 64;
constexpr int pairsPerAttempt = 3;
// After an accepted attempt the point draws its final z: the next attempt starts four pairs on.
constexpr int pairsPerPoint = pointDraws / 2;

struct SearchJumps {
  // Per lane j of a run, from the state before the run to pair 3j + pair: pair 0 starts the
  // attempts of residue 0, pairs 1 to 5 hold the magnitudes of x, y and z of all three.
  DrawJumps pairs[6];
  RandomJump run;
  // From pair 3k to pair 3k + r.
  RandomJump toResidue[residues];
};

struct SearchChunk {
  std::uint64_t accepted[residues][chunkWords];
  // The state before each run of the chunk, one more than the chunk holds.
  std::uint32_t runStates[chunkAttempts + 1];
};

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

// The squared offsets a pair of draws gives as x, y and z. Outputs rather than a struct, since
// SVE vectors cannot be members.
template <bool powersOfTwo, bool square, class D>
HWY_INLINE void pairSquares(D du, hn::Vec<D> state, const DrawJumps& jumps,
                            const AcceptedDraws& draws, hn::Vec<D> widthV, hn::Vec<D> heightV,
                            hn::Vec<D>& xSquare, hn::Vec<D>& ySquare, hn::Vec<D>& zSquare) {
  const auto drawn =
      hn::Add(hn::Mul(hn::Load(du, jumps.multiplier), state), hn::Load(du, jumps.increment));
  const auto byWidth = magnitudeOf<powersOfTwo>(du, drawn, draws.byWidth, widthV);
  const auto qx = hn::ShiftRight<quarterShift>(byWidth);
  xSquare = hn::Mul(qx, qx);
  zSquare = hn::Mul(byWidth, byWidth);
  // In a square window, such as every first layout, x and y are the same offset.
  if constexpr (square) {
    ySquare = xSquare;
  } else {
    const auto qy =
        hn::ShiftRight<quarterShift>(magnitudeOf<powersOfTwo>(du, drawn, draws.byHeight, heightV));
    ySquare = hn::Mul(qy, qy);
  }
}

template <class D, class M>
HWY_INLINE void storeBits(D di, M mask, std::uint64_t* words, int k) {
  std::uint8_t bytes[8] = {};
  hn::StoreMaskBits(di, mask, bytes);
  std::uint64_t bits;
  std::memcpy(&bits, bytes, sizeof bits);
  words[k / 64] |= bits << (k % 64);
}

// Tests every attempt of a chunk from state, the state before its first pair.
template <bool powersOfTwo, bool square>
HWY_INLINE void searchChunk(const SearchJumps& jumps, const AcceptedDraws& draws,
                            std::int32_t squareLimit, std::uint32_t state, SearchChunk& chunk) {
  const hn::ScalableTag<std::uint32_t> du;
  const hn::RebindToSigned<decltype(du)> di;
  const int lanes = static_cast<int>(hn::Lanes(du));
  const auto widthV = hn::Set(du, draws.width);
  const auto heightV = hn::Set(du, draws.height);
  // Sums are below 2^31 and so compare as signed integers; so is the limit plus one.
  const auto pastLimit = hn::Set(di, squareLimit + 1);
  for (int r = 0; r < residues; ++r)
    for (int w = 0; w < chunkWords; ++w) chunk.accepted[r][w] = 0;
  int run = 0;
  for (int k = 0; k < chunkAttempts; k += lanes, ++run) {
    chunk.runStates[run] = state;
    const auto stateV = hn::Set(du, state);
    hn::Vec<decltype(du)> x1, y1, z1, x2, y2, z2, x3, y3, z3, x4, y4, z4, x5, y5, z5;
    pairSquares<powersOfTwo, square>(du, stateV, jumps.pairs[1], draws, widthV, heightV, x1, y1,
                                     z1);
    pairSquares<powersOfTwo, square>(du, stateV, jumps.pairs[2], draws, widthV, heightV, x2, y2,
                                     z2);
    pairSquares<powersOfTwo, square>(du, stateV, jumps.pairs[3], draws, widthV, heightV, x3, y3,
                                     z3);
    pairSquares<powersOfTwo, square>(du, stateV, jumps.pairs[4], draws, widthV, heightV, x4, y4,
                                     z4);
    pairSquares<powersOfTwo, square>(du, stateV, jumps.pairs[5], draws, widthV, heightV, x5, y5,
                                     z5);
    const auto sum0 = hn::Add(hn::Add(x1, y2), z3);
    const auto sum1 = hn::Add(hn::Add(x2, y3), z4);
    const auto sum2 = hn::Add(hn::Add(x3, y4), z5);
    storeBits(di, hn::Lt(hn::BitCast(di, sum0), pastLimit), chunk.accepted[0], k);
    storeBits(di, hn::Lt(hn::BitCast(di, sum1), pastLimit), chunk.accepted[1], k);
    storeBits(di, hn::Lt(hn::BitCast(di, sum2), pastLimit), chunk.accepted[2], k);
    state = jumpState(jumps.run, state);
  }
  chunk.runStates[run] = state;
}

// The state before pair 3k + r of the chunk, for k up to one past its last attempt.
HWY_INLINE std::uint32_t pairState(const SearchJumps& jumps, const SearchChunk& chunk, int lanes,
                                   int r, int k) {
  if (k >= chunkAttempts) {
    const int pairs = pairsPerAttempt * (k - chunkAttempts) + r;
    return jumpState(randomJump(static_cast<std::uint64_t>(2 * pairs)),
                     chunk.runStates[chunkAttempts / lanes]);
  }
  const int lane = k % lanes;
  return jumpState(jumps.toResidue[r],
                   jumpState({jumps.pairs[0].multiplier[lane], jumps.pairs[0].increment[lane]},
                             chunk.runStates[k / lanes]));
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
  const auto xm = hn::ShiftRight<quarterShift>(
      magnitudeOf<powersOfTwo>(du, drawn(xMagnitudeDraw), draws.byWidth, widthV));
  const auto ym = hn::ShiftRight<quarterShift>(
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
HWY_INLINE std::uint32_t searchRuns(const SearchJumps& jumps, const AcceptedDraws& draws,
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
    const auto qx = hn::ShiftRight<quarterShift>(
        magnitudeOf<false>(du, drawn(jumps.pairs[1]), draws.byWidth, widthV));
    const auto qy = hn::ShiftRight<quarterShift>(
        magnitudeOf<false>(du, drawn(jumps.pairs[2]), draws.byHeight, heightV));
    const auto qz = magnitudeOf<false>(du, drawn(jumps.pairs[3]), draws.byWidth, widthV);
    const auto sum = hn::Add(hn::Add(hn::Mul(qx, qx), hn::Mul(qy, qy)), hn::Mul(qz, qz));
    const intptr_t first = hn::FindFirstTrue(di, hn::Lt(hn::BitCast(di, sum), pastLimit));
    if (first >= 0) {
      // The next point starts one jump from here, so that the chain from point to point is as
      // short as it can be.
      const std::uint32_t start =
          jumpState({jumps.pairs[0].multiplier[first], jumps.pairs[0].increment[first]}, state);
      state = jumpState({jumps.pairs[pairsPerPoint].multiplier[first],
                         jumps.pairs[pairsPerPoint].increment[first]},
                        state);
      return start;
    }
    state = jumpState(jumps.run, state);
  }
}

// Draws and finishes points [0, count) of a batch from the states before their accepted attempts.
template <bool powersOfTwo, class DD>
HWY_INLINE void finishBatch(DD dd, const AcceptedDraws& draws, const std::uint32_t* starts,
                            AcceptedBatch& batch, int count, const Body& clump, Body* points) {
  acceptAttempts<powersOfTwo>(hn::ScalableTag<std::uint32_t>(), draws, starts, batch);
  finishPoints(dd, batch, count, clump, points);
}

// Lays out every point from the states before their accepted attempts, which nextStart gives in
// order. Only the search from point to point is sequential; the arithmetic that draws and finishes
// a point is not, so accepted points wait in a batch and are finished a vector at a time.
template <bool powersOfTwo, class NextStart>
HWY_INLINE void layOutPoints(const AcceptedDraws& draws, NextStart&& nextStart) {
  const hn::ScalableTag<std::uint32_t> du;
  const hn::ScalableTag<double> dd;
  const int finishLanes = static_cast<int>(hn::Lanes(du));
  // Lanes past the last point of a batch are computed on and never stored.
  HWY_ALIGN std::uint32_t starts[batchPoints] = {};
  AcceptedBatch batch = {};
  std::uint32_t state = randomState;
  for (int c = 0; c < clumpCount; ++c) {
    Body* points = clumpPoints[c];
    int waiting = 0;
    for (int j = 0; j < pointsPerClump; ++j) {
      const std::uint32_t start = nextStart();
      starts[waiting] = start;
      state = jumpState(draws.jumps[pointDraws], start);
      // A few points at a time, so that their finish overlaps the search for the next ones.
      if (++waiting == finishLanes) {
        finishBatch<powersOfTwo>(dd, draws, starts, batch, waiting, clumps[c],
                                 points + j + 1 - waiting);
        waiting = 0;
      }
    }
    if (waiting > 0)
      finishBatch<powersOfTwo>(dd, draws, starts, batch, waiting, clumps[c],
                               points + pointsPerClump - waiting);
  }
  randomState = state;
}

// Modulo powers of two every attempt ahead of the points is tested in chunks, and the points walk
// the bits. The walk is written out rather than given to layOutPoints as a callback, which
// measured about a tenth slower.
template <bool square>
HWY_INLINE void seedPointsByMask(const SearchJumps& jumps, const AcceptedDraws& draws,
                                 std::int32_t squareLimit) {
  const hn::ScalableTag<std::uint32_t> du;
  const hn::ScalableTag<double> dd;
  const int lanes = static_cast<int>(hn::Lanes(du));
  HWY_ALIGN std::uint32_t starts[batchPoints] = {};
  AcceptedBatch batch = {};
  SearchChunk chunk;
  std::uint32_t state = randomState;
  searchChunk<true, square>(jumps, draws, squareLimit, state, chunk);
  int r = 0, k = 0;
  for (int c = 0; c < clumpCount; ++c) {
    Body* points = clumpPoints[c];
    int waiting = 0;
    for (int j = 0; j < pointsPerClump; ++j) {
      int found;
      for (;;) {
        int w = k / 64;
        std::uint64_t bits = k < chunkAttempts ? chunk.accepted[r][w] & (~0ull << (k % 64)) : 0;
        while (bits == 0 && ++w < chunkWords) bits = chunk.accepted[r][w];
        if (bits != 0) {
          found = w * 64 + static_cast<int>(hwy::Num0BitsBelowLS1Bit_Nonzero64(bits));
          break;
        }
        // Every attempt of residue r up to the chunk's end is rejected: the next chunk starts at
        // the first one past it.
        state = pairState(jumps, chunk, lanes, r, k < chunkAttempts ? chunkAttempts : k);
        searchChunk<true, square>(jumps, draws, squareLimit, state, chunk);
        r = 0;
        k = 0;
      }
      const std::uint32_t start = pairState(jumps, chunk, lanes, r, found);
      const int next = pairsPerAttempt * found + r + pairsPerPoint;
      r = next % pairsPerAttempt;
      k = next / pairsPerAttempt;
      starts[waiting] = start;
      state = jumpState(draws.jumps[pointDraws], start);
      if (++waiting == lanes) {
        finishBatch<true>(dd, draws, starts, batch, waiting, clumps[c], points + j + 1 - waiting);
        waiting = 0;
      }
    }
    if (waiting > 0)
      finishBatch<true>(dd, draws, starts, batch, waiting, clumps[c],
                        points + pointsPerClump - waiting);
  }
  randomState = state;
}

HWY_INLINE void seedPointsByRuns(const SearchJumps& jumps, const AcceptedDraws& draws,
                                 std::int32_t squareLimit) {
  std::uint32_t state = randomState;
  layOutPoints<false>(draws, [&]() { return searchRuns(jumps, draws, squareLimit, state); });
}

// An extent that a mask of the draw's 15 bits reduces: a power of two no larger than 2^15. Beyond
// that the mask would reach the state's bit 31, which a draw leaves out.
static bool reducedByMask(int extent) {
  return (extent & (extent - 1)) == 0 && extent <= randomMax + 1;
}

void SeedPointsVector(int width, int height) {
  const hn::ScalableTag<std::uint32_t> du;
  const int lanes = static_cast<int>(hn::Lanes(du));
  SearchJumps jumps;
  for (int pair = 0; pair < 6; ++pair) fillJumps(jumps.pairs[pair], lanes, 2 * pair);
  jumps.run = randomJump(static_cast<std::uint64_t>(drawsPerAttempt * lanes));
  for (int r = 0; r < residues; ++r)
    jumps.toResidue[r] = randomJump(static_cast<std::uint64_t>(2 * r));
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
#endif
