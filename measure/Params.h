#pragma once
// Every tunable number of the measurement in one place, with its unit and why it has its value.
#include <cstdint>

namespace rz::measure {

struct MeasureParams {
    // The frame.
    int32_t minSide = 16;             // px; a smaller frame cannot hold a disc with a shadow
    // The sky, from a band along the frame's border.
    int32_t bandCells = 128;          // the band is the shorter side / this, 1 to 4 px: thin enough to miss the star
    int32_t maxBand = 4;              // px
    // Finding the star in blocks: averaging k x k pixels lowers the noise k times and closes thin gaps (vanes).
    int32_t gridCells = 128;          // blocks across the shorter side
    double blockNoiseFloor = 6;       // a star block stands this many block-noise sigmas above the sky
    double brightShare = 0.25;        // ... and above this share of the brightest percent of blocks
    double brightQuantile = 0.99;     // that percent
    int32_t reach = 2;                // blocks; closer blocks (Chebyshev) join one blob
    int32_t minBlocks = 6;            // fewer is a hot pixel or a cosmic ray, not a star
    double secondStar = 0.2;          // a second round blob this large against the first is a star
    double maxAspect = 2.0;           // a blob's bounds longer than this against their width are not a star (a bar, a line of text)
    double maxCornerShare = 0.25;     // a blob filling more of its bounds' corners (outside their ellipse) is no disc
    // The region measured: the star's bounds and this much around them, px.
    int32_t margin = 8;
    // The blur before edges are placed: one noisy pixel cannot make an edge, and a round edge's centre does not move.
    double blurSigma = 1.5;           // px
    int32_t blurRadius = 4;           // px; the kernel's half-width, beyond it the weights are below 1 %
    // A blurred sample is a value only when the missing pixels under its kernel weigh less than this.
    double maxMissingWeight = 0.001;
    // Rays.
    int32_t firstRays = 64;           // enough for first circles, which the rays cast again refine
    int32_t maxRays = 512;
    double rimPerRay = 3;             // px of the disc's rim per ray: closer rays would share the blur's noise
    double brightLevel = 0.9;         // a ray's bright level is this quantile of its star samples
    double minBridge = 3;             // px; the longest dip taken for a fringe, at least,
    double bridgeShare = 0.1;         // ... or this share of the disc's radius
    double hintReach = 0.85;          // share of the disc's radius searched for the shadow's dark pixels
    // Edges hidden by missing pixels: the blurred step is fitted to the samples on both sides of the gap.
    double stepWindow = 6;            // px of samples taken on each side of the gap
    double maxGapWidths = 3;          // a gap wider than this many edge widths hides the edge: no point
    int32_t widthSamples = 12;        // hidden edges of a kind whose fitted widths set the width held for all
    double hiddenShare = 0.25;        // of the rays, at most this many hidden edges of a kind are fitted: each costs a fit
    // The geometric edges from the fringes (Fringes.h).
    int32_t fringeSectors = 16;       // sectors of the ring, each fitted on its own
    int32_t fringeRaysPerSector = 4;  // rays averaged in a sector: its pattern is smoothed little by the ring's bend
    int32_t fringeIterations = 5;     // per sector, which starts from its neighbour's fit
    double minFringeWidth = 3;        // px; narrower fringes are a blurred step, which the threshold places well
    double maxProbeShare = 3.5;       // a first few fringe candidates' best squared error against a blurred step's at the threshold's edges, at most: a drawn star gives 8 to 10, fringes through mild seeing 1.7 to 2.6
    double maxStepShare = 0.8;        // the fringes' squared error against a blurred step's without them, at most
    double maxFringeMisfit = 0.07;    // RMS misfit of the first sector's pattern, share of its level: beyond it the model or the noise rules
    double maxFringeBlur = 0.5;       // a blur wider than this share of the fringes' width leaves no fringes to fit
    double minShadowFringes = 1.6;    // fringe widths the shadow's geometric radius spans at least, for its edge to be straight over one
    double minAnnulusFringes = 3;     // fringe widths the annulus spans at least
    double maxSectorWidthChange = 0.2;  // a sector's fringes this much wider or narrower than the first's are a failed fit: coma changes them by a few percent
    double minFringeSectors = 0.75;   // share of the sectors whose fit must hold
    double maxFringeShift = 0.25;     // fringe widths a fitted centre may lie from the threshold's
    double minSeeingShadowFringes = 2;  // through seeing, fringe widths the shadow's radius spans at least: wider fringes would pass the shadow's fill for their own
    double minSeeingBlur = 4;         // px, the air's blur's width (Seeing.h) from which the fringes it blurred away are fitted through it: a narrower blur leaves the threshold's edges true
    double seeingTrust = 0.7;         // through seeing, share of the way the fitted edges moved the offset from the threshold's that sigma counts as their own error
    int32_t carriedFringeIterations = 2;  // per sector that starts from its own fit of the frame before, a step or two from this frame's
    int32_t fringeCarries = 0;        // frames of the same star fitted from the pattern found before it is searched again (Fringes.h)
    // Circle fits.
    int32_t minPoints = 8;            // fewer points define no circle worth keeping
    double outlierSigmas = 3;         // points further than this many robust deviations are dropped
    double minOutlierLimit = 0.33;    // px; ... but never closer than this
    int32_t fitPasses = 6;
    // Accepting a result.
    double minOuterRadius = 8, minInnerRadius = 2;  // px
    double maxInnerShare = 0.95;      // a "shadow" this large against the disc is the disc's own edge
    double minRayShare = 0.25;        // fewer rays with both edges than this share is too ragged a star
    // A result rougher than this share of the disc's radius carries no edges. Not a fixed number of
    // pixels: through seeing, a single short exposure's offset scatters by several pixels (the
    // air's own coma), and such a frame is a measurement whose sigma says so.
    double maxSigmaShare = 0.1;
    double saturatedBeyond = 0.3;     // share of clipped star pixels that explains a lost shadow
    // How far apart the errors of neighbouring edge points are independent, px: the blur makes the
    // noise along an edge correlated as a Gaussian of sigma * sqrt(2), whose integral is 2 sqrt(pi) sigma.
    double independentEvery = 5.3;
    double qualitySigma = 0.3;        // px; a result this rough scores half on quality
};

}  // namespace rz::measure
